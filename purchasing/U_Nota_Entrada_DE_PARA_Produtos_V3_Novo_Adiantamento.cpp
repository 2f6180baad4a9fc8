// The import form's advance titles: the supplier group's open advances offered to the note at loading.
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

using namespace platform::ui;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerguntaAdiantamento;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerguntaAdiantamentos;

// The query text is added once and reused by each opening. It reads the two named parameters that
// AbreTitulosAdiantamento fills, and its column names are the ones OfereceAdiantamento copies
// from, so an alias renamed here must be renamed there too.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineTituloAdiantamento()
{
    // VALOR_ABERTO is the title's value less payments on invoice due dates, compensations and
    // reimbursements: 1000 with 300 paid and 200 reimbursed leaves 500. Suppliers match by their
    // own CGC, by their head office's, or by sharing a head office with the issuer; companies
    // match the same way through FILIAL. The IS NOT NULL inside NOT IN matters, since one null in
    // that list would make the query return nothing. VINCULOS and PAGO come from a left join and
    // are null for a title with no due dates, hence the NVL around PAGO.
    Q_Titulo_Adiantamento.SQL().AddStrings(
        {"SELECT * FROM (",
         "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR,",
         "       T.VALOR - NVL(VN.PAGO, 0) - NVL(TALVO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(",
         "           T.SEQUENCIAL_TITULO_PAGAR), 0) - NVL(TALVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(",
         "           AF.ID_ADIANTAMENTO_FORNECEDOR), 0) VALOR_ABERTO,",
         "       (SELECT NVL(SUM(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER)), 0)",
         "          FROM TALVO_FIN.ADIANTAMENTO_RESARCIMENTO R",
         "         WHERE R.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR) RESSARCIMENTO_ABERTO,",
         "       T.DATA_BAIXA,",
         "       DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', 'Diversos',",
         "              'P', 'Previsões') DESCRICAO_ORIGEM,",
         "       T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,",
         "       CASE WHEN T.SITUACAO_APROVACAO = 'A' THEN 1 ELSE 0 END SITUACAO_APROVACAO,",
         "       CASE WHEN NVL(AF.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(AF.NUMERO_ORDEM_COMPRA, 0) <> 0",
         "            THEN AF.ANO_ORDEM_COMPRA || '/' || AF.NUMERO_ORDEM_COMPRA END OC,",
         "       AF.ANO_ORDEM_COMPRA, AF.NUMERO_ORDEM_COMPRA,",
         "       VN.VINCULOS, VN.PAGO, T.SEQUENCIAL_NOTA_ENTRADA, AF.ID_ADIANTAMENTO_FORNECEDOR",
         "  FROM TALVO_FIN.TITULO_PAGAR T",
         "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
         "  LEFT JOIN TALVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         "  LEFT JOIN (SELECT V.SEQUENCIAL_TITULO_PAGAR, COUNT(*) VINCULOS, SUM(NVL(V.VALOR_PAGO, 0)) PAGO",
         "               FROM TALVO_MAT.VENCIMENTOS_NOTA V GROUP BY V.SEQUENCIAL_TITULO_PAGAR) VN",
         "    ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         " WHERE T.ORIGEM IN ('A', 'T')",
         "   AND (F.CGC = :CGC_FORNECEDOR OR F.CGC_MATRIZ = :CGC_FORNECEDOR",
         "        OR EXISTS (SELECT 1 FROM TALVO_MAT.FORNECEDOR G WHERE G.CGC = :CGC_FORNECEDOR",
         "                      AND G.CGC_MATRIZ IN (F.CGC, F.CGC_MATRIZ)))",
         "   AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "        OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL FI",
         "                                 WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
         "        OR T.CODIGO_EMPRESA IN (SELECT IR.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL FI, TALVO_FIS.FILIAL IR",
         "                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA",
         "                                   AND IR.CODIGO_EMPRESA = FI.CODIGO_EMPRESA))",
         "   AND T.SEQUENCIAL_TITULO_PAGAR NOT IN (SELECT C.NUMERO FROM TALVO.CLAUSULA_IN C",
         "                                          WHERE C.CHAVE = 1 AND C.NUMERO IS NOT NULL)",
         ") X WHERE X.VALOR_ABERTO > 0",
         "   AND ((X.VINCULOS IS NULL AND X.SEQUENCIAL_NOTA_ENTRADA IS NULL)",
         "        OR X.VALOR > NVL(X.PAGO, 0) + NVL(TALVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(",
         "                                              X.ID_ADIANTAMENTO_FORNECEDOR), 0))",
         " ORDER BY X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA, X.SEQUENCIAL_TITULO_PAGAR"});
    // Hooked to the opening because the display formats are set on the fields of the opened
    // dataset, so they are set again each time the query is reopened.
    Q_Titulo_Adiantamento.AfterOpen = [this](platform::db::Dataset& d) { Q_Titulo_AdiantamentoAfterOpen(d); };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Q_Titulo_AdiantamentoAfterOpen(platform::db::Dataset& DataSet)
{
    // DisplayFormat changes only the text shown; OfereceAdiantamento still reads the full number
    // through AsFloat.
    for (const char* campo : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
}

// Runs the search for the current note, so CNPJEmitente and CodigoEmpresa must be filled and the
// SQL defined beforehand. OfereceAdiantamento relies on the result being open.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreTitulosAdiantamento()
{
    // Closed first so that the new parameter values take effect in a fresh run instead of leaving
    // the previous note's rows in place.
    Q_Titulo_Adiantamento.Close();
    Q_Titulo_Adiantamento.ParamByName("CGC_FORNECEDOR").SetAsString(CNPJEmitente);
    Q_Titulo_Adiantamento.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    Q_Titulo_Adiantamento.Open();
}

// A single open advance is offered as it stands, up to the document's total; several through the picker.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::OfereceAdiantamento()
{
    auto& q = Q_Titulo_Adiantamento;
    if (q.RecordCount() > 1) {
        if (MessageDlg(kPerguntaAdiantamentos, MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return;
        Owned<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3> picker(
            Create<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3>(this, *this));
        // The total has to be handed over before ShowModal, which holds this method until the
        // picker is closed.
        picker->rVALOR_TOTAL = nValotTotalNF;
        picker->ShowModal();
        return;
    }
    // With no open advance the first test is already true, so the method leaves without asking
    // anything.
    if (q.RecordCount() != 1 ||
        MessageDlg(kPerguntaAdiantamento, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const double aberto = q.FieldByName("VALOR_ABERTO").AsFloat();
    RxMTitulos.Append();
    // The smaller of the two amounts is used: 800 open against a note of 500 gives 500, while 300
    // open gives 300.
    RxMTitulos.FieldByName("Valor").SetAsFloat(aberto > nValotTotalNF ? nValotTotalNF : aberto);
    RxMTitulos.FieldByName("NumeroDuplicata").SetAsString(q.FieldByName("NUMERO_TITULO").AsString());
    RxMTitulos.FieldByName("DataVencimento").SetAsVariant(q.FieldByName("DATA_VENCIMENTO").AsVariant());
    // Code and name come from the note's supplier, not from the advance's row, which may belong to
    // another supplier of the same group.
    RxMTitulos.FieldByName("Fornecedor").SetAsFloat(codFornec);
    RxMTitulos.FieldByName("RazaoSocial").SetAsString(RazaoSocialFornecedor);
    RxMTitulos.FieldByName("Sequencial").SetAsInteger(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger());
    RxMTitulos.FieldByName("SequencialTitulo").SetAsFloat(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    // The query has already turned the approval state into 1 for 'A' and 0 for anything else, null
    // included.
    RxMTitulos.FieldByName("Aprovado").SetAsInteger(q.FieldByName("SITUACAO_APROVACAO").AsInteger());
    // Marks the row as coming from an advance.
    RxMTitulos.FieldByName("Adiantamento").SetAsInteger(1);
    RxMTitulos.Post();
}
