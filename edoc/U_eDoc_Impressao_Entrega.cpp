/*
 * Prints the delivery receipts and the stub list of the notes selected in the console.
 * btnComprovanteClick checks the selection, asks what to produce and calls imprimeComprovante or
 * imprimeCanhotos, which open the driving query and hand a report to the printer or the preview.
 * The receipt is driven by one row per page of a note, which PipelineDuasVias repeats; handlers
 * that run before the bands reopen the detail queries for that page and fill the labels. Key 13 of
 * CLAUSULA_IN is shared state with two uses: order ids while receipts print, note ids for the
 * stubs.
 */
#include "edoc/U_eDoc.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "edoc/U_eDoc_Impressao_Comprovantes.h"
#include "edoc/U_eDoc_Impressao_Relatorios.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::report;
using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace {

using namespace U_eDoc_Impressao;

// Each record of a dataset twice, for the two copies of a receipt page.
class PipelineDuasVias : public DataPipeline {
public:
    explicit PipelineDuasVias(Dataset& Dados) : dados_(Dados) {}
    void First() override
    {
        dados_.First();
        via_ = 1;
    }
    void Next() override
    {
        // The dataset moves only after the second copy, so records A and B come out as A1, A2, B1,
        // B2. During the second copy the dataset still stands on the same record, which lets the
        // band handlers read it directly.
        if (via_ == 1) {
            via_ = 2;
            return;
        }
        dados_.Next();
        via_ = 1;
    }
    // The first copy of the last record cannot end the run, since the dataset reaches its end only
    // when Next leaves the second copy.
    bool Eof() const override { return dados_.Eof(); }
    // COPIA numbers the copies, so that each one is a group kept on one page.
    Variant FieldValue(const std::string& name) const override
    {
        // Twice the record number plus 1 or 2 does not repeat: record 1 gives 3 and 4, record 2
        // gives 5 and 6. The report thus sees a new group at each copy, although the other fields
        // are the same in both.
        if (name == "COPIA")
            return Variant(dados_.RecNo() * 2 + via_);
        return dados_.FieldByName(name).AsVariant();
    }
    int Via() const { return via_; }

private:
    Dataset& dados_;
    int via_ = 1;
};

// A label filled from a field of another dataset than the band's (its name is "@" + the field).
Element De(double left, double top, double width, const std::string& campo, double tamanho = 7)
{
    // The text stays empty until PreencheRotulos sets it, just before the band prints. A
    // data-bound element would read the band's own pipeline, which for the receipt holds only the
    // note id and the page ranges.
    Element e = Rotulo(left, top, width, {}, tamanho);
    e.name = "@" + campo;
    return e;
}

void PreencheRotulos(Band& Banda, Dataset& Dados)
{
    // Takes the elements marked by De and leaves the others alone. The text is overwritten on each
    // call, so a field missing from the dataset, or a dataset with no rows, clears the label
    // instead of leaving the value of the previous note. DisplayText is used when the field
    // carries a format, which is how the AfterOpen formats reach the labels.
    for (Element& e : Banda.elements)
        if (e.name.size() > 1 && e.name[0] == '@') {
            const auto* campo = Dados.FindField(e.name.substr(1));
            e.text = campo && !Dados.IsEmpty() ? (campo->DisplayFormat.empty() ? campo->AsString()
                                                                                : campo->DisplayText())
                                                : std::string();
        }
}

void Reabre(Query& Q, std::initializer_list<std::pair<const char*, Variant>> Parametros)
{
    // Closed first, so that Open runs the statement with the new values instead of keeping the
    // rows of the previous page.
    Q.Close();
    for (const auto& [nome, valor] : Parametros)
        Q.ParamByName(nome).SetValue(valor);
    Q.Open();
}

constexpr double kLinhaItem = 4;
// A page of a note holds 13 item lines, an area 13 * 4 = 52 high. The statement of
// Q_ComprovanteQuebra also has 13 written out for QUEBRA_FINAL, so the two have to be changed
// together.
constexpr int kLinhasPagina = 13;

}

namespace {

// The item lines a receipt prints: the outgoing items of a billed note, with the quantity shipped
// in the boxes the item took, and the service items of a manual invoice (origin 'M').
const std::initializer_list<const char*> kLinhasComprovante = {
    "(SELECT IT.SEQUENCIAL_NOTA_SAIDA, IT.ID_ITEM_SAIDA_PRODUTO ID_ITEM, IT.CODIGO_PRODUTO, NULL DESCRICAO_SERVICO,",
    "        IT.CODIGO_UNIDADE_MEDIDA, IT.QUANTIDADE, IT.PESO, IT.VALOR_UNITARIO, IT.VALOR_ICMS_ST,",
    "        (SELECT SUM(L.QUANTIDADE) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
    "          WHERE L.ID_ITEM_SAIDA_PRODUTO = IT.ID_ITEM_SAIDA_PRODUTO) QUANTIDADE_EXPEDIDA",
    "   FROM TALVO_VEN.ITEM_SAIDA_PRODUTO IT",
    "   JOIN TALVO_MAT.NOTA_SAIDA NA ON NA.SEQUENCIAL_NOTA_SAIDA = IT.SEQUENCIAL_NOTA_SAIDA",
    "  WHERE NVL(NA.ORIGEM, 'A') <> 'M'",
    "  UNION ALL",
    "  SELECT NM.SEQUENCIAL_NOTA_SAIDA, S.SEQUENCIAL_ITEM_NOTA_SERVICO, NI.CODIGO_MATERIAL, S.DESCRICAO,",
    "         NI.UNIDADE_MEDIDA, S.QUANTIDADE, NULL, S.VALOR_UNITARIO, 0, NULL",
    "    FROM TALVO_MAT.NOTA_SAIDA NM",
    "    JOIN TALVO_NFE.ITEM_NOTA NI ON NI.ID_NOTA_FISCAL = NM.ID_NOTA_FISCAL",
    "    JOIN TALVO_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = NI.ID_ITEM_NOTA",
    "   WHERE NM.ORIGEM = 'M') I"};

// A receipt query: its lines, with the item lines joined where the line "@LINHAS" stands.
void Monta(Query& Q, std::initializer_list<const char*> Linhas)
{
    Q.SQL().Clear();
    for (const char* l : Linhas) {
        // The marker is compared as a std::string because two const char* would compare addresses.
        // In its place goes a derived table: its first line gets JOIN in front, the rest an
        // indent, and the ON clause follows. The statement around it must therefore name
        // NOTA_SAIDA as NS before the marker. Being an inner join, it yields nothing for a note
        // without item lines.
        if (std::string(l) != "@LINHAS") {
            Q.SQL().Add(l);
            continue;
        }
        bool primeira = true;
        for (const char* parte : kLinhasComprovante) {
            Q.SQL().Add(std::string(primeira ? "  JOIN " : "       ") + parte);
            primeira = false;
        }
        Q.SQL().Add("    ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA");
    }
}

}

void TF_eDoc::MontaConsultasComprovantes()
{
    // One row per page of each note under key 1. Lines are numbered within the note and divided by
    // the page size, and DISTINCT folds them: 30 items at 13 a page give QUEBRA 1, 2 and 3, with
    // QUEBRA_FINAL 3. Page 2 runs from 2 * 13 - 12 = 14 to 26, and page 3 to 39, where the excess
    // past the last item simply matches no line. Notes without a row in NOTA_SAIDA are left out.
    Q_ComprovanteQuebra.SQL().SetStrings({
        "SELECT Q.ID_NOTA_FISCAL, Q.QUEBRA, Q.QUEBRA_FINAL, Q.QUEBRA * :linhas - (:linhas - 1) INICIO_SELECAO,",
        "       Q.QUEBRA * :linhas FIM_SELECAO",
        "  FROM (SELECT DISTINCT L.ID_NOTA_FISCAL, CEIL(L.LINHA / :linhas) QUEBRA, CEIL(L.ITENS / 13) QUEBRA_FINAL",
        "          FROM (SELECT IT.ID_NOTA_FISCAL,",
        "                       ROW_NUMBER() OVER (PARTITION BY IT.ID_NOTA_FISCAL ORDER BY IT.ID_ITEM_NOTA) LINHA,",
        "                       COUNT(*) OVER (PARTITION BY IT.ID_NOTA_FISCAL) ITENS",
        "                  FROM TALVO.CLAUSULA_IN CI",
        "                  JOIN TALVO_NFE.ITEM_NOTA IT ON IT.ID_NOTA_FISCAL = CI.NUMERO",
        "                 WHERE CI.CHAVE = 1",
        "                   AND EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = IT.ID_NOTA_FISCAL)) L) Q",
        " ORDER BY Q.ID_NOTA_FISCAL, Q.QUEBRA"});
    // For unit KG the billed quantity is the weight, and the volumes are the boxes shipped, or 1
    // when none are recorded; for other units the quantity is the volume count. So 250.5 KG in 10
    // boxes at 20.00 prints 10 volumes, weight 250.5 and a total of 5010.00, plus the ICMS ST if
    // there is some. The line number is made inside and filtered outside, since Oracle does not
    // allow an analytic function in the WHERE of the same query.
    Monta(Q_Comprovante, {
        "SELECT * FROM (",
        "SELECT ROW_NUMBER() OVER (ORDER BY I.ID_ITEM) LINHA,",
        "       E.CODIGO_EMPRESA CODIGO_EMITENTE, E.RAZAO_SOCIAL NOME_EMITENTE, NS.NOTA_SAIDA NUMERO_NOTA,",
        "       NS.ESPECIE || ' ' || NS.NOTA_SAIDA DOCUMENTO, TALVO.FORMATA_CNPJ(C.CGC) CNPJ_CLIENTE,",
        "       C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL CLIENTE,",
        "       C.RAZAO_SOCIAL || ' (' || TALVO.FORMATA_CNPJ(C.CGC) || ')' CLIENTE_CNPJ, C.NOME_FANTASIA,",
        "       C.ENDERECO || ', ' || C.NUMERO ENDERECO,",
        "       'CEP ' || C.CEP || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || ' - ' || C.UF ENDERECO2,",
        "       'Fone:' || C.FONE TELEFONES, TO_CHAR(NS.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,",
        "       P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO PEDIDO, CP.DESCRICAO CATEGORIA,",
        "       RP.CODIGO_REPRESENTANTE || ' - ' || RP.RAZAO_SOCIAL AGENTE, EC.DESCRICAO ESPECIE_COBRANCA,",
        "       CD.DESCRICAO CONDICAO_PAGAMENTO, I.CODIGO_PRODUTO, NVL(I.DESCRICAO_SERVICO, PR.DESCRICAO_FATURAMENTO) DESCRICAO,",
        "       DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', NVL(I.QUANTIDADE_EXPEDIDA, 1), I.QUANTIDADE) VOLUMES,",
        "       DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.QUANTIDADE, I.PESO) PESO, I.CODIGO_UNIDADE_MEDIDA UNIDADE,",
        "       I.VALOR_UNITARIO, NVL(I.VALOR_ICMS_ST, 0) ICMS_ST, P.ORDEM_CARREGAMENTO,",
        "       M.CODIGO_MOTORISTA || ' - ' || M.NOME MOTORISTA, RV.NOME REGIAO, R.PLACA_VEICULO PLACA,",
        "       NS.SEQUENCIAL_ROMANEIO ROMANEIO,",
        "       ROUND(DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.QUANTIDADE, DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG',",
        "             NVL(I.QUANTIDADE_EXPEDIDA, 1), I.QUANTIDADE)) * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2)",
        "       VALOR_TOTAL, 1 ITENS",
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        "@LINHAS",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO AND I.DESCRICAO_SERVICO IS NULL",
        "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
        "  LEFT JOIN TALVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CD",
        "    ON CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(NS.SEQUENCIAL_CONDICAO_PAGAMENTO, P.SEQUENCIAL_CONDICAO_PAGAMENTO)",
        "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
        // Manual invoices go without driver.
        "  LEFT JOIN TALVO_FRO.MOTORISTA M ON M.CODIGO_MOTORISTA = R.CODIGO_MOTORISTA AND NVL(NS.ORIGEM, 'A') <> 'M'",
        "  LEFT JOIN TALVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA",
        " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
        ") X WHERE X.LINHA BETWEEN :inicio AND :fim",
        " ORDER BY X.LINHA"});
    Q_ComprovanteTitulos.SQL().SetStrings({
        "SELECT T.NUMERO_TITULO, TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO, T.VALOR",
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
        "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER",
        " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
        " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO"});
    // The sums run over the whole note, not the page, with the same rules for volumes and weight
    // as the item lines. Each line is rounded before the sum, so the total agrees with the printed
    // lines: two lines of 0.125 print 0.13 each and add up to 0.26, not 0.25. Having no GROUP BY,
    // the query returns one row even for a note without item lines, with ITENS 0 and null sums;
    // MAX picks the value that is the same on each line.
    Monta(Q_ComprovanteTotal, {
        "SELECT COUNT(*) ITENS,",
        "       SUM(DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', NVL(I.QUANTIDADE_EXPEDIDA, 1), I.QUANTIDADE)) VOLUMES,",
        "       SUM(DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.QUANTIDADE, I.PESO)) PESO,",
        "       SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2)) VALOR_TOTAL,",
        "       MAX(C.RAZAO_SOCIAL) CLIENTE, MAX(NS.ESPECIE || ' ' || NS.NOTA_SAIDA) DOCUMENTO,",
        "       MAX(TO_CHAR(NS.DATA_EMISSAO, 'DD/MM/YYYY')) DATA_EMISSAO, MAX(P.NUMERO_PEDIDO) PEDIDO,",
        "       MAX(E.RAZAO_SOCIAL) EMPRESA,",
        "       'Recebemos de ' || MAX(C.RAZAO_SOCIAL) || ' (' || MAX(TALVO.FORMATA_CNPJ(C.CGC)) || ') a importância de ' ||",
        "       'R$ ' || TO_CHAR(ROUND(SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2)), 2),",
        "                       'FM999G999G999G990D00') DADOS_RECIBO",
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        "@LINHAS",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal"});
    // PreencheRotulos looks for these formats; ITENS and VOLUMES have none and print as plain
    // text.
    Q_ComprovanteTotal.AfterOpen = [](Dataset& d) {
        for (const char* campo : {"VALOR_TOTAL"})
            d.FieldByName(campo).DisplayFormat = "#,0.00";
        d.FieldByName("PESO").DisplayFormat = "#,0.000";
    };
    // Key 13 holds note ids here, put there by imprimeCanhotos. The manifest leads the sort order
    // because the report groups on ROMANEIO, and unsorted rows would split a manifest into several
    // groups. The inner join to EMPRESAS_PERMITIDAS drops notes of companies without a row in it.
    Q_Canhotos.SQL().SetStrings({
        "SELECT TALVO.FORMATA_CNPJ(C.CGC) CNPJ, C.RAZAO_SOCIAL NOME_CLIENTE, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO,",
        "       NS.VALOR_TOTAL, R.PLACA_VEICULO PLACA, NS.SEQUENCIAL_ROMANEIO ROMANEIO, NF.SITUACAO,",
        "       NF.CHAVE_ACESSO CODBARRA, E.RAZAO_SOCIAL EMPRESA, P.CODIGO_REPRESENTANTE, RP.RAZAO_SOCIAL REPRESENTANTE,",
        "       P.NUMERO_PEDIDO PEDIDO, EC.DESCRICAO COBRANCA, 'SÉRIE : ' || NS.SERIE SERIE_TEXTO,",
        "       'No. ' || NS.NOTA_SAIDA NUMERO_TEXTO, USER USUARIO",
        "  FROM TALVO.CLAUSULA_IN CI",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  JOIN TALVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
        // Manual invoices print without order data.
        "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND NS.ORIGEM = 'A'",
        "  LEFT JOIN TALVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        " WHERE CI.CHAVE = 13",
        "   AND NS.ESPECIE = 'NFe'",
        " ORDER BY NS.SEQUENCIAL_ROMANEIO, NS.DATA_EMISSAO, NS.NOTA_SAIDA"});
    Q_Canhotos.AfterOpen = [this](Dataset& d) { Q_CanhotosAfterOpen(d); };
    // The slaughter records behind each box of the printed receipts' orders.
    Q_ComprovanteRastreabilidade.SQL().SetStrings({
        "SELECT C.CODIGO_CLIENTE, TALVO.FORMATA_CNPJ(C.CGC) CNPJ, C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL CLIENTE,",
        "       C.ENDERECO || ', ' || C.NUMERO ENDERECO, C.CIDADE || ' - ' || C.UF || ' - CEP: ' || C.CEP CIDADE, C.BAIRRO,",
        "       CD.DESCRICAO CONDICAO_PAGAMENTO, P.NUMERO_PEDIDO PEDIDO, NS.NOTA_SAIDA NOTA,",
        "       TO_CHAR(NS.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, RA.ESPECIE, RA.SEQUENCIA_ABATE,",
        "       TO_CHAR(RA.DATA_ABATE, 'DD/MM/YYYY') DATA_ABATE, L.QUANTIDADE, PR.DESCRICAO_FATURAMENTO PRODUTO,",
        "       L.PESO, IP.VALOR_UNITARIO, ROUND(L.PESO * IP.VALOR_UNITARIO, 2) VALOR_TOTAL",
        "  FROM TALVO_VEN.PEDIDO P",
        "  JOIN TALVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        "  JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
        "  JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO",
        "   AND IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO",
        "  JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE",
        "  JOIN TALVO_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LE.ID_QUARTEIO",
        "  JOIN TALVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(NS.SITUACAO, ' ') <> 'C'",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO",
        "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CD",
        "    ON CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(NS.SEQUENCIAL_CONDICAO_PAGAMENTO, P.SEQUENCIAL_CONDICAO_PAGAMENTO)",
        // Each copy of a receipt puts its order under key 13 again.
        " WHERE P.SEQUENCIAL_PEDIDO IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = 13)",
        "   AND PV.IMP_RASTREAB_COMPROV_ENTREGA = 1",
        " ORDER BY C.RAZAO_SOCIAL, C.CODIGO_CLIENTE, RA.SEQUENCIA_ABATE"});
}

// "Comprovante de Entrega": per page of a note, twice, the header, its item lines, a spacer that
// gives every copy the same height, the totals and bills on the note's last page, and the
// receipt strip.
void RelatoriosEDoc::MontaComprovante()
{
    ppComprovante.page = PageSetup::A4();
    // pipelines_ keeps the pipeline and the report gets the same pointer. ppDetailBand8BeforePrint
    // casts ppComprovante.data back to PipelineDuasVias, so no other kind of pipeline may be put
    // here.
    auto* vias = new PipelineDuasVias(console.Q_ComprovanteQuebra);
    pipelines_.emplace_back(vias);
    ppComprovante.data = vias;
    Group porCopia;
    porCopia.field = "COPIA";
    porCopia.keep_together = true;
    ppComprovante.groups.push_back(std::move(porCopia));
    // Every run (a preview may lay the report out more than once) counts its copies anew.
    ppComprovante.BeforePrint = [this](Report&) {
        Query& quebra = console.Q_ComprovanteQuebra;
        // Three page rows give a totalCopias of 6, and the detail handler compares its running
        // count with it to recognise the two copies of the last page. The loop leaves the dataset
        // past its last row; First of the pipeline rewinds it and restarts at the first copy.
        copia = 0;
        totalCopias = 0;
        for (quebra.First(); !quebra.Eof(); quebra.Next())
            totalCopias += 2;
    };
    // The header of a copy. Its fields are De labels filled from Q_Comprovante, since the report's
    // own data is Q_ComprovanteQuebra; Via and Pagina are named so that the handlers can find
    // them.
    Band& d = ppComprovante.detail;
    d.height = 40;
    d.Add(Rotulo(0, 0, 80, "Comprovante de Entrega", 11, true));
    d.Add(Nomeado(Rotulo(150, 0, 40, "1a. Via", 8, true), "Via"));
    d.Add(Nomeado(Rotulo(150, 5, 40, "", 8), "Pagina"));
    d.Add(De(0, 6, 20, "CODIGO_EMITENTE"));
    d.Add(De(20, 6, 90, "NOME_EMITENTE"));
    d.Add(De(110, 6, 38, "DOCUMENTO", 8));
    d.Add(De(0, 11, 40, "CNPJ_CLIENTE"));
    d.Add(De(40, 11, 110, "CLIENTE"));
    d.Add(De(0, 15, 110, "NOME_FANTASIA"));
    d.Add(De(0, 19, 110, "ENDERECO"));
    d.Add(De(0, 23, 110, "ENDERECO2"));
    d.Add(De(0, 27, 110, "TELEFONES"));
    d.Add(Rotulo(112, 11, 22, "Emissão:"));
    d.Add(De(134, 11, 30, "DATA_EMISSAO"));
    d.Add(Rotulo(112, 15, 22, "Pedido:"));
    d.Add(De(134, 15, 30, "PEDIDO"));
    d.Add(Rotulo(112, 19, 22, "Categoria:"));
    d.Add(De(134, 19, 56, "CATEGORIA"));
    d.Add(Rotulo(112, 23, 22, "Agente:"));
    d.Add(De(134, 23, 56, "AGENTE"));
    d.Add(Rotulo(0, 31, 45, "Ordem Embarque/Entrega:"));
    d.Add(De(45, 31, 20, "ORDEM_CARREGAMENTO"));
    d.Add(Rotulo(66, 31, 18, "Motorista:"));
    d.Add(De(84, 31, 50, "MOTORISTA"));
    d.Add(Rotulo(136, 31, 14, "Região:"));
    d.Add(De(150, 31, 40, "REGIAO"));
    d.Add(Rotulo(0, 35, 20, "Romaneio:"));
    d.Add(De(20, 35, 25, "ROMANEIO"));
    d.Add(Rotulo(50, 35, 14, "Placa:"));
    d.Add(De(64, 35, 25, "PLACA"));

    auto itens = SubRelatorio(console.Q_Comprovante);
    itens->title.height = kLinhaItem;
    // Left edge, width, title, field and format of each column. One table feeds both the title row
    // and the detail, which keeps them aligned, and the columns fill 190: the last one starts at
    // 172 and is 18 wide.
    const std::tuple<double, double, const char*, const char*, const char*> colunas[] = {
        {0, 18, "Produto", "CODIGO_PRODUTO", ""},     {18, 62, "Descrição", "DESCRICAO", ""},
        {80, 14, "Qtde", "VOLUMES", "#,0"},           {94, 22, "Peso", "PESO", "#,0.000"},
        {116, 10, "Und.", "UNIDADE", ""},             {126, 22, "Unitário", "VALOR_UNITARIO", "#,0.00"},
        {148, 24, "Total", "VALOR_TOTAL", "#,0.00"}, {172, 18, "ICMS ST", "ICMS_ST", "#,0.00"}};
    itens->detail.height = kLinhaItem;
    for (const auto& [x, largura, titulo, campo, formato] : colunas) {
        itens->title.Add(Rotulo(x, 0, largura, titulo, 7, true));
        Element e = platform::report::DBText(x, 0, largura, kLinhaItem, campo, formato);
        e.font.size = 7;
        itens->detail.Add(std::move(e));
    }
    // The spacer takes what the item lines left of the copy's item area.
    auto espaco = std::make_shared<Report>();
    espaco->detail.height = kLinhaItem * kLinhasPagina;
    // Five item lines use 20 of the 52, so the spacer becomes 32 high; 13 lines leave 0 and it is
    // hidden. The title row is not counted, being the same on each copy. This relies on the detail
    // handler having reopened Q_Comprovante, so that RecordCount is that of the current page.
    espaco->detail.BeforePrint = [this](Band& b) {
        b.height = kLinhaItem * kLinhasPagina - kLinhaItem * console.Q_Comprovante.RecordCount();
        b.visible = b.height > 0;
    };
    auto totais = std::make_shared<Report>();
    Band& t = totais->detail;
    t.height = 22;
    // The dotted line lies where the totals do, and only one of the two is shown. The names decide
    // this: ppDetailBand8BeforePrint switches elements whose name begins with Rotulo or @, so a
    // new total label needs such a name to disappear on the earlier pages.
    t.Add(Nomeado(Rotulo(0, 0, 190, std::string(120, '.'), 7), "Pontilhado"));
    t.Add(Nomeado(Rotulo(0, 0, 20, "Itens:", 7, true), "RotuloItens"));
    t.Add(De(20, 0, 15, "ITENS"));
    t.Add(Nomeado(Rotulo(40, 0, 20, "Volumes:", 7, true), "RotuloVolumes"));
    t.Add(De(60, 0, 20, "VOLUMES"));
    t.Add(Nomeado(Rotulo(84, 0, 12, "Peso:", 7, true), "RotuloPeso"));
    t.Add(De(96, 0, 25, "PESO"));
    t.Add(Nomeado(Rotulo(124, 0, 24, "Total Nota:", 7, true), "RotuloTotal"));
    t.Add(De(148, 0, 30, "VALOR_TOTAL"));
    t.Add(Nomeado(Rotulo(0, 5, 30, "Vencimentos", 7, true), "RotuloVencimentos"));
    t.Add(Rotulo(90, 5, 35, "Espécie de Cobrança:"));
    t.Add(De(125, 5, 65, "ESPECIE_COBRANCA"));
    t.Add(Rotulo(90, 9, 35, "Condição Pagto:"));
    t.Add(De(125, 9, 65, "CONDICAO_PAGAMENTO"));
    t.Add(Rotulo(90, 14, 50, "Transportadora/Entregador"));
    t.Add(Rotulo(140, 14, 25, "Cliente"));
    t.Add(Rotulo(170, 14, 20, "Data"));
    auto titulos = SubRelatorio(console.Q_ComprovanteTitulos);
    titulos->detail.height = 3.5;
    titulos->detail.Add(platform::report::DBText(0, 0, 25, 3.5, "NUMERO_TITULO"));
    titulos->detail.Add(platform::report::DBText(26, 0, 22, 3.5, "DATA_VENCIMENTO"));
    titulos->detail.Add(platform::report::DBText(50, 0, 25, 3.5, "VALOR", "#,0.00"));
    for (Element& e : titulos->detail.elements)
        e.font.size = 7;
    t.BeforePrint = [this](Band& b) { ppGroupFooterBand4BeforePrint(b); };
    // The detail handler reaches the bills as at(0) to hide them on the earlier pages, so this
    // sub-report has to stay first.
    t.sub_reports.push_back(titulos);
    auto recibo = std::make_shared<Report>();
    Band& r = recibo->detail;
    r.height = 16;
    r.Add(platform::report::Line(0, 1, 190, 0, 0.1));
    r.Add(Rotulo(0, 2, 20, "RECIBO", 8, true));
    r.Add(De(20, 2, 40, "DOCUMENTO"));
    r.Add(De(60, 2, 80, "EMPRESA"));
    r.Add(De(140, 2, 25, "DATA_EMISSAO"));
    r.Add(De(165, 2, 25, "PEDIDO"));
    // A Memo instead of a De label, with room for more than one line of text; the @ name set by
    // hand makes PreencheRotulos fill it all the same.
    Element dados = platform::report::Memo(0, 7, 190, 8, {});
    dados.name = "@DADOS_RECIBO";
    dados.font.size = 7;
    r.Add(dados);
    // Q_ComprovanteTotal is read as the totals band left it, so this strip has to come after the
    // totals. mostraRecibo was set for the current copy by ppDetailBand8BeforePrint.
    r.BeforePrint = [this](Band& b) {
        PreencheRotulos(b, console.Q_ComprovanteTotal);
        b.visible = mostraRecibo;
    };
    // The order matters twice: it is the sequence on the page, and ppDetailBand8BeforePrint
    // addresses the totals as at(2).
    d.sub_reports = {itens, espaco, totais, recibo};
    MontaRastreabilidade();
    d.BeforePrint = [this](Band& b) { ppDetailBand8BeforePrint(b); };
}

// The totals and bills on a note's last page; the dotted filler on the others.
void RelatoriosEDoc::ppGroupFooterBand4BeforePrint(Band& b)
{
    Query& quebra = console.Q_ComprovanteQuebra;
    Reabre(console.Q_ComprovanteTotal, {{"id_nota_fiscal", quebra.FieldByName("ID_NOTA_FISCAL").AsVariant()}});
    // This call clears the labels for collection kind and payment condition, because the totals
    // query has no such columns. They are therefore written afterwards and would be lost if the
    // order were reversed.
    PreencheRotulos(b, console.Q_ComprovanteTotal);
    // The condition fields come from the item lines, the totals from the note's sums.
    b.Find("@ESPECIE_COBRANCA").text =
        console.Q_Comprovante.IsEmpty() ? std::string() : console.Q_Comprovante.FieldByName("ESPECIE_COBRANCA").AsString();
    b.Find("@CONDICAO_PAGAMENTO").text = console.Q_Comprovante.IsEmpty()
                                             ? std::string()
                                             : console.Q_Comprovante.FieldByName("CONDICAO_PAGAMENTO").AsString();
}

// A page of a note, printed twice: its item lines, bills and sums, and the copy's label.
void RelatoriosEDoc::ppDetailBand8BeforePrint(Band& b)
{
    Query& quebra = console.Q_ComprovanteQuebra;
    const Variant nota = quebra.FieldByName("ID_NOTA_FISCAL").AsVariant();
    // The lines of the page are fetched before the rest, because the spacer, the header labels and
    // the payment condition all read Q_Comprovante. For page 2 of a note the range is 14 to 26.
    Reabre(console.Q_Comprovante, {{"id_nota_fiscal", nota},
                                   {"inicio", quebra.FieldByName("INICIO_SELECAO").AsVariant()},
                                   {"fim", quebra.FieldByName("FIM_SELECAO").AsVariant()}});
    // Remembers the order for the traceability pages, whose query runs after the copies. A note
    // without an order adds nothing, and the repeated id from the second copy makes no difference
    // to the IN of that query.
    if (!console.Q_Comprovante.IsEmpty() && !console.Q_Comprovante.FieldByName("SEQUENCIAL_PEDIDO").IsNull())
        U_TALVO::InsereClausulaIn(13, Variant(console.Q_Comprovante.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
    Reabre(console.Q_ComprovanteTitulos, {{"id_nota_fiscal", nota}});
    // The dotted filler on a page that is not the note's last, the totals and bills on the last.
    const bool ultima = quebra.FieldByName("QUEBRA").AsInteger() == quebra.FieldByName("QUEBRA_FINAL").AsInteger();
    Band& totais = b.sub_reports.at(2)->detail;
    // On page 1 of 3 RotuloItens and @ITENS disappear, while the collection kind and payment
    // condition stay. Visibility is assigned in both directions, since the same band object serves
    // the next page and the next note.
    for (Element& e : totais.elements)
        if (e.name != "Pontilhado" && (e.name.rfind("Rotulo", 0) == 0 || e.name.rfind("@", 0) == 0))
            e.visible = ultima || e.name == "@ESPECIE_COBRANCA" || e.name == "@CONDICAO_PAGAMENTO";
    totais.Find("Pontilhado").visible = !ultima;
    totais.sub_reports.at(0)->detail.visible = ultima;
    via = static_cast<PipelineDuasVias*>(ppComprovante.data)->Via();
    // With 6 copies in all, copies 1 to 4 keep the receipt strip, and copies 5 and 6, both of the
    // last page, show it only when imprimeRecibo is set. This needs the count to start from 0 in
    // each run, as the report's BeforePrint sees to.
    ++copia;
    // The last page keeps its strips only when the company asks for the payment receipt.
    mostraRecibo = copia <= totalCopias - 2 || imprimeRecibo;
    PreencheRotulos(b, console.Q_Comprovante);
    b.Find("Via").text = via == 1 ? "1a. Via" : "2a. Via";
    ppTitleBand4BeforePrint(b);
}

// The receipt title lives in the page band; its handler runs this one.
void RelatoriosEDoc::ppTitleBand4BeforePrint(Band& b)
{
    Query& quebra = console.Q_ComprovanteQuebra;
    // Counts the pages of the note, not of the print run: the second of three reads "Pag. 2/3" on
    // both copies.
    b.Find("Pagina").text =
        "Pag. " + quebra.FieldByName("QUEBRA").AsString() + "/" + quebra.FieldByName("QUEBRA_FINAL").AsString();
}

// The traceability of the receipts' orders after them: a page per client with the slaughter
// record of every box.
void RelatoriosEDoc::MontaRastreabilidade()
{
    auto rastreio = SubRelatorio(console.Q_ComprovanteRastreabilidade);
    Group cliente;
    // Grouping needs the rows of a client together; the query sorts by name and then by code, so
    // two clients with the same name do not mix.
    cliente.field = "CODIGO_CLIENTE";
    cliente.new_page = true;
    Band& h = cliente.header;
    h.height = 34;
    h.Add(Nomeado(platform::report::Image(0, 0, 25, 15), "Logotipo"));
    h.Add(Rotulo(30, 0, 120, "Comprovante de entrega de mercadorias", 11, true));
    h.Add(Rotulo(160, 0, 30, "1a. Via", 8, true));
    const std::tuple<double, double, const char*, const char*> cabecalho[] = {
        {18, 0, "Cliente:", "CLIENTE"},      {18, 100, "CNPJ:", "CNPJ"},          {22, 0, "Endereço:", "ENDERECO"},
        {22, 100, "Bairro:", "BAIRRO"},      {26, 0, "Cidade:", "CIDADE"},        {26, 100, "Data:", "DATA_EMISSAO"},
        {30, 0, "Condição Pagto:", "CONDICAO_PAGAMENTO"}, {30, 100, "Nota Fiscal:", "NOTA"}};
    // An entry gives top before left. The title is 24 wide and the field 66, so the left column
    // covers 0 to 90 and the right one 100 to 190.
    for (const auto& [top, left, rotulo, campo] : cabecalho) {
        h.Add(Rotulo(left, top, 24, rotulo, 7, true));
        h.Add(Campo(left + 24, top, 66, campo));
    }
    h.BeforePrint = [this](Band& b) { ppGroupHeaderBand7BeforePrint(b); };
    Band& f = cliente.footer;
    f.height = 24;
    f.Add(Rotulo(100, 1, 20, "Totais:", 7, true));
    f.Add(platform::report::Calc(120, 1, 22, 4, CalcKind::Sum, "PESO", "#,0.000"));
    f.Add(platform::report::Calc(160, 1, 30, 4, CalcKind::Sum, "VALOR_TOTAL", "#,0.00"));
    f.Add(Rotulo(0, 8, 120, "Recebi (emos) a Mercadoria em Perfeito Estado", 8, true));
    f.Add(platform::report::Line(0, 19, 60, 0, 0.1));
    f.Add(Rotulo(0, 20, 60, "Data", 6));
    f.Add(platform::report::Line(70, 19, 120, 0, 0.1));
    f.Add(Rotulo(70, 20, 120, "Assinatura", 6));
    rastreio->groups.push_back(std::move(cliente));
    rastreio->title.height = kLinhaItem;
    const std::tuple<double, double, const char*, const char*, const char*> colunas[] = {
        {0, 22, "Espécie", "ESPECIE", ""},          {22, 16, "Cab.", "SEQUENCIA_ABATE", ""},
        {38, 22, "Abate", "DATA_ABATE", ""},        {60, 14, "Qtde", "QUANTIDADE", "#,0"},
        {74, 46, "Produto", "PRODUTO", ""},         {120, 22, "Peso", "PESO", "#,0.000"},
        {142, 18, "Valor", "VALOR_UNITARIO", "#,0.00"}, {160, 30, "Total", "VALOR_TOTAL", "#,0.00"}};
    rastreio->detail.height = kLinhaItem;
    for (const auto& [x, largura, titulo, campo, formato] : colunas) {
        rastreio->title.Add(Rotulo(x, 0, largura, titulo, 7, true));
        Element e = platform::report::DBText(x, 0, largura, kLinhaItem, campo, formato);
        e.font.size = 7;
        rastreio->detail.Add(std::move(e));
    }
    // Hung on the summary, the sub-report comes once, after the last receipt copy.
    ppComprovante.summary.sub_reports.push_back(rastreio);
    ppComprovante.summary.BeforePrint = [this](Band& b) { ppSummaryBand5BeforePrint(b); };
}

void RelatoriosEDoc::ppGroupHeaderBand7BeforePrint(Band& b)
{
    CarregaLogotipo(b);
}

void RelatoriosEDoc::ppSummaryBand5BeforePrint(Band&)
{
    // The query reads the orders that the copies put under key 13 while they were laid out, so it
    // has to run at this point; opened earlier it would miss them. Closing it first discards the
    // rows of a previous run.
    console.Q_ComprovanteRastreabilidade.Close();
    console.Q_ComprovanteRastreabilidade.Open();
}

// "Relação de Canhotos": one stub per NF-e with its access key as a barcode, grouped by manifest.
void RelatoriosEDoc::MontaCanhotos()
{
    ppCanhotos.page = PageSetup::A4();
    ppCanhotos.data = &Pipeline(console.Q_Canhotos);
    ppCanhotos.page_header.height = 10;
    ppCanhotos.page_header.Add(Rotulo(0, 0, 120, "Relação de Canhotos", 12, true));
    Group grupo;
    // Notes without a manifest share the null value and form the last group, as Oracle sorts nulls
    // to the end.
    grupo.field = "ROMANEIO";
    grupo.header.height = 6;
    grupo.header.Add(Rotulo(0, 0, 20, "Romaneio:", 8, true));
    grupo.header.Add(Campo(20, 0, 30, "ROMANEIO"));
    ppCanhotos.groups.push_back(std::move(grupo));
    Band& d = ppCanhotos.detail;
    d.height = 32;
    d.Add(platform::report::Rectangle(0, 0, 190, 31, 0.2));
    d.Add(Campo(2, 1, 110, "NOME_CLIENTE"));
    d.Add(Campo(120, 1, 30, "NUMERO_TEXTO"));
    d.Add(Campo(150, 1, 38, "SERIE_TEXTO"));
    d.Add(Rotulo(2, 6, 12, "NF-e", 8, true));
    Element barras = platform::report::Barcode(14, 5, 110, 10, "CODBARRA");
    // Code 128 C packs two digits into one symbol and so needs an even number of digits. The 44
    // digits of an access key become 22 symbols.
    barras.barcode = BarcodeKind::Code128C;
    d.Add(barras);
    d.Add(Campo(14, 15, 110, "CODBARRA"));
    d.Add(Rotulo(128, 6, 12, "CNPJ:"));
    d.Add(Campo(140, 6, 48, "CNPJ"));
    d.Add(Rotulo(128, 10, 14, "PEDIDO:"));
    d.Add(Campo(142, 10, 46, "PEDIDO"));
    d.Add(Rotulo(128, 14, 14, "AGENTE:"));
    d.Add(Campo(142, 14, 46, "CODIGO_REPRESENTANTE"));
    d.Add(Rotulo(128, 18, 18, "COBRANÇA:"));
    d.Add(Campo(146, 18, 42, "COBRANCA"));
    d.Add(Rotulo(128, 22, 8, "R$"));
    d.Add(Campo(136, 22, 30, "VALOR_TOTAL", "#,0.00"));
    d.Add(Rotulo(2, 22, 50, "DATA DE RECEBIMENTO", 6));
    d.Add(Rotulo(55, 22, 70, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 6));
    ppCanhotos.summary.height = 6;
    ppCanhotos.summary.Add(Rotulo(0, 1, 60, "Corvinel Software", 6));
    ppCanhotos.summary.Add(Campo(150, 1, 40, "USUARIO"));
}

void TF_eDoc::Q_CanhotosAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_TOTAL").DisplayFormat = "#,0.00";
}

int TF_eDoc::notaSemValidadeFiscal(double id_nota_fiscal)
{
    // The flag is reached through the note's order and its category. The joins are inner ones, so
    // a note without an order or a category finds no row, and the null check below turns a missing
    // value into 0.
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT NVL(CP.GERA_DOC_SEM_VALIDADE_FISCAL, 0)", "  FROM TALVO_MAT.NOTA_SAIDA NS",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
         " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal"},
        {{"id_nota_fiscal", Variant(id_nota_fiscal)}});
    return valor.IsNull() ? 0 : valor.AsInteger();
}

void TF_eDoc::btnComprovanteClick(Component*)
{
    Query& selecao = selecionarNFe();
    if (selecao.IsEmpty()) {
        MessageDlg("Nenhum Documento Selecionado para Impressão do Comprovante!", MsgDlgType::Warning, mbOK);
        return;
    }
    std::string recusados;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string s = selecao.FieldByName("SITUACAO").AsString();
        // A note is refused only when all four tests agree: not 'A', not 'C', issue form 1, and no
        // category flag that exempts it. Situation 'P' is refused with form 1 but passes with form
        // 2. notaSemValidadeFiscal queries the database and stands last, so it runs only for notes
        // the other tests have not settled.
        if (s != "A" && s != "C" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1 &&
            notaSemValidadeFiscal(selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()) == 0)
            recusados += (recusados.empty() ? "" : ", ") + selecao.FieldByName("NUMERO_DOCUMENTO").AsString();
    }
    // Nothing prints when one note is refused, so the warning does not say the others were printed.
    if (!recusados.empty()) {
        MessageDlg("Os Documentos " + recusados +
                       " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    // The receipts collect their orders under key 13, so what an earlier print left there must go
    // first, or unrelated orders would appear in the traceability pages.
    U_TALVO::LimpaClausulaIn(13);
    const Owned<TF_eDoc_Impressao_Comprovantes> escolha(Create<TF_eDoc_Impressao_Comprovantes>(this));
    if (escolha->ShowModal() != mrOk)
        return;
    if (escolha->cbxComprovanteEntrega->Checked())
        imprimeComprovante(kLinhasPagina, escolha->vVisualiza);
    // The stubs come second because imprimeCanhotos clears key 13 and fills it with note ids,
    // while the receipts need their order ids there until the summary has run.
    if (escolha->cbxRelacaoCanhotos->Checked())
        imprimeCanhotos(escolha->vVisualiza);
}

namespace {

void Produz(TF_eDoc& Console, Report& Relatorio, bool Visualiza)
{
    if (!Visualiza) {
        Relatorio.Print();
        return;
    }
    const Owned<TF_Preview> preview(Create<TF_Preview>(&Console));
    preview->Execute(Relatorio);
}

}

void TF_eDoc::imprimeComprovante(int Linhas, bool Visualiza)
{
    Q_ComprovanteQuebra.Close();
    Q_ComprovanteQuebra.ParamByName("linhas").SetValue(Variant(Linhas));
    Q_ComprovanteQuebra.Open();
    RelatoriosEDoc& relatorios = RelatoriosEDoc::Do(*this);
    if (!Q_ParametrosVendas.Active())
        AbreParametros();
    // A traceability page after the receipts takes the place of the last page's receipt strip.
    const Variant rastreados = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*)",
         "  FROM TALVO.CLAUSULA_IN CI",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = CI.NUMERO",
         "  JOIN TALVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
         "  JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE",
         "  JOIN TALVO_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LE.ID_QUARTEIO",
         " WHERE CI.CHAVE = 1",
         "   AND PV.IMP_RASTREAB_COMPROV_ENTREGA = 1"},
        {});
    // The last page keeps its strip only when the parameter is 1 and no traceability rows were
    // counted; a count of 3 drops it even with the parameter at 1. The flag has to be set before
    // the report runs, since the detail handler reads it for each copy.
    relatorios.imprimeRecibo = Q_ParametrosVendas.FieldByName("IMPRIME_RECIBO_PGTO_ENTREGA").AsInteger() == 1 &&
                               (rastreados.IsNull() || rastreados.AsInteger() == 0);
    Produz(*this, relatorios.ppComprovante, Visualiza);
}

void TF_eDoc::imprimeCanhotos(bool Visualiza)
{
    // Replaces the order ids of the receipts with the ids of the selected notes. Without the
    // clearing, an order whose number equals some note id would bring in a stub that was not
    // chosen.
    U_TALVO::LimpaClausulaIn(13);
    Query& selecao = selecionarNFe();
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        U_TALVO::InsereClausulaIn(13, Variant(selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
    Q_Canhotos.Close();
    Q_Canhotos.Open();
    // The query can drop selected notes, such as those of another species, and a report with
    // nothing to show is not produced.
    if (!Q_Canhotos.IsEmpty())
        Produz(*this, RelatoriosEDoc::Do(*this).ppCanhotos, Visualiza);
}
