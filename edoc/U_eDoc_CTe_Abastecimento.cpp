/*
 * Lists the chosen CT-e in a database work table and prints or previews the fuel orders of their
 * trips, then answers yes/no questions about titles, manifests and MDF-e from direct queries. The
 * preview path shares state between its steps: the CT-e ids go into TALVO.CLAUSULA_IN under key 5,
 * and the fuel query reads them back from there, so the listing has to come before the query is
 * opened. The lookups keep nothing between calls; each takes an id and decides by whether a row
 * comes back.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_CTe_CartaFrete.h"

#include "core/U_TALVO.h"
#include "platform/db/StringList.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The fuel orders of the trips of the CT-e under key 5, neither cancelled nor invoiced.
const std::vector<std::string> kAbastecimento = {
    "SELECT X.*, MOD(ROWNUM, 2) PAG_PAR_IMPAR FROM (",
    "SELECT DISTINCT EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE, EM.CPF_CNPJ CNPJ_EMITENTE,",
    "       EM.RG_INSCRICAO INSCRICAO_EMITENTE, EM.ENDERECO ENDERECO_EMITENTE, EM.NUMERO_ENDERECO NUMERO_EMITENTE,",
    "       EM.BAIRRO BAIRRO_EMITENTE, EM.CIDADE CIDADE_EMITENTE, EM.UF UF_EMITENTE, EM.FONE FONE_EMITENTE,",
    "       EM.TIPO_ENTIDADE TIPO_ENTIDADE_EMITENTE,",
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CIDADE CIDADE_FORNECEDOR, F.UF UF_FORNECEDOR,",
    "       Q.NUMERO_PLACA, FU.NOME NOME_MOTORISTA, TALVO.FORMATA_CPF(ME.CPF_CNPJ) CPF_MOTORISTA,",
    "       VA.CODIGO_ORDEM_ABASTECIMENTO,",
    "       DECODE(VA.COMPLETAR_TANQUE, 1, 'COMPLETAR O TANQUE', VA.QUANTIDADE || ' LITROS') QUANTIDADE,",
    "       MT.NOME DESCRICAO_COMBUSTIVEL, GE.RAZAO_SOCIAL NOME_GERENTE,",
    "       'CNPJ: ' || TALVO.FORMATA_CNPJ(EM.CPF_CNPJ) || ' ' || 'Insc. Estadual: ' ||",
    "       TALVO.FORMATA_RG_INSCRICAO(EM.RG_INSCRICAO, EM.TIPO_ENTIDADE, EM.UF) P_CNPJ_INSCRICAO_EMITENTE,",
    "       EM.ENDERECO || DECODE(EM.NUMERO_ENDERECO, NULL, NULL, ', ' || EM.NUMERO_ENDERECO) || ', ' || EM.BAIRRO ||",
    "       ', ' || EM.CIDADE || ' - ' || EM.UF || '.' P_ENDERECO_EMITENTE,",
    "       'Fone: ' || EM.FONE P_FONE_EMITENTE, F.CIDADE || ' - ' || F.UF CIDADE_UF_FORNECEDOR,",
    "       'CPF: ' || TALVO.FORMATA_CPF(ME.CPF_CNPJ) DESC_CPF_MOTORISTA, 'Motorista: ' || FU.NOME DESC_NOME_MOTORISTA,",
    "       TRUNC(SYSDATE) DATA",
    "  FROM TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO VA",
    "  JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM",
    "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM",
    "  JOIN TALVO_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = VP.ID_CATEGORIA_CTE AND K.DOCUMENTO_MANUAL = 0",
    "  JOIN TALVO_FRO.EQUIPAMENTO Q ON Q.CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO",
    "  LEFT JOIN TALVO_FIS.BEM B ON B.CODIGO_EQUIPAMENTO = Q.CODIGO_EQUIPAMENTO",
    "  LEFT JOIN TALVO_MAT.MATERIAL MT ON MT.CODIGO_MATERIAL = Q.CODIGO_MATERIAL_COMBUSTIVEL",
    "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = VA.CODIGO_FORNECEDOR",
    "  JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.EMITENTE_ID_ENTIDADE",
    "  LEFT JOIN TALVO_VEN.ENTIDADE GE ON GE.ID_ENTIDADE = VA.ID_ENTIDADE_GERENTE",
    "  LEFT JOIN TALVO_FIS.CTE_VIAGEM_MOTORISTA VM ON VM.ID_CTE_VIAGEM_MOTORISTA =",
    "       (SELECT MIN(Y.ID_CTE_VIAGEM_MOTORISTA) FROM TALVO_FIS.CTE_VIAGEM_MOTORISTA Y",
    "         WHERE Y.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)",
    "  LEFT JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = VM.CODIGO_FUNCIONARIO",
    "  LEFT JOIN TALVO_VEN.ENTIDADE ME ON ME.ID_ENTIDADE = FU.ID_ENTIDADE",
    " WHERE VP.ID_CTE IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 5)",
    "   AND VA.DATA_CANCELAMENTO IS NULL AND VA.USUARIO_CANCELAMENTO IS NULL",
    "   AND VA.SEQUENCIAL_NOTA_ENTRADA IS NULL",
    " ORDER BY VA.CODIGO_ORDEM_ABASTECIMENTO) X"};

}

// Both modes share the listing, the query and the empty check; p_imprimir only decides whether the
// report goes out directly or as a preview with the form's buttons disabled meanwhile.
void TF_eDoc::previewAbastecimentoViagem(bool p_imprimir)
{
    try {
        // Key 5 is cleared first because the fuel query takes every number stored under it;
        // leftovers from an earlier call would bring in orders of CT-e not chosen now.
        U_TALVO::LimpaClausulaIn(5);
        Query& selecao = selecionarCTe();
        // The loop moves the cursor of the query that selecionarCTe returns by reference, so that
        // query is left at its end.
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            U_TALVO::InsereClausulaIn(5, Variant(selecao.FieldByName("ID_CTE").AsFloat()));
    } catch (const std::exception&) {
        // The orders shown are those of the CT-e listed before the failure.
    }
    // Add appends, so the text is loaded only while the query has none; a second call would
    // otherwise double the SELECT.
    if (Q_CTE_Viagem_Abastecimento.SQL().Count() == 0)
        for (const auto& linha : kAbastecimento)
            Q_CTE_Viagem_Abastecimento.SQL().Add(linha);
    // The SQL text is the same on every call, so reopening is what brings in the ids just listed
    // under key 5.
    Q_CTE_Viagem_Abastecimento.Close();
    Q_CTE_Viagem_Abastecimento.Open();
    // An empty result can also mean that the trips have orders but all are cancelled, already tied
    // to an entry note, or under a category marked as manual document.
    if (Q_CTE_Viagem_Abastecimento.IsEmpty()) {
        MessageDlg("Não foi Encontrado Dados para a Impressão!", MsgDlgType::Warning, mbOK);
        return;
    }
    auto& relatorio = ppRViagemAbastecimento->ppRViagemAbastecimento;
    // The handler captures this and stays assigned after the method returns, so the form must
    // outlive any later print of this report.
    relatorio.BeforePrint = [this](platform::report::Report&) { ppRViagemAbastecimento->ppRViagemAbastecimentoBeforePrint(); };
    if (p_imprimir) {
        ImprimeRelatorioCTe(relatorio, true);
        return;
    }
    habilitarBotoes(false, false);
    // Re-enabling sits in a destructor so that the buttons come back even when the preview throws.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    ImprimeRelatorioCTe(relatorio, false);
}

bool TF_eDoc::cteTemTituloRecebido(double id_cte)
{
    // The query yields a row only for a title with a received value above zero. With titles at 0
    // and 150 one row comes back and the result is true; with only 0, or no title, the value is
    // null and the result is false.
    return !U_TALVO::PrimeiroValor({"SELECT 1 FROM talvo_fis.cte_titulo_receber t",
                                    " WHERE t.id_cte = :id_cte",
                                    "   AND talvo_fin.pkg_titulo_receber.valor_recebido_todos(t.sequencial_titulo_receber) > 0"},
                                   {{"id_cte", Variant(id_cte)}})
                .IsNull();
}

// An order of the manifest carries an item with lots drawn from a stock account whose product's
// material has an EFD item type.
bool TF_eDoc::romaneioTemItemComLote(double sequencial_romaneio)
{
    // The inner joins act as the conditions: an item without an entry account, or whose material
    // lacks an item type, drops out. The material comes from the account's product (PC), not the
    // lot's (PL). One surviving row is enough.
    return !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.PEDIDO P",
                                    "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
                                    "  JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
                                    "   AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
                                    "  JOIN TALVO_VEN.CONTA_CORRENTE_PRODUTO C ON C.SEQUENCIAL_CONTA_CORRENTE = I.SEQ_CONTA_CORRENTE_ENTRADA",
                                    "  JOIN TALVO_VEN.PRODUTO PC ON PC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
                                    "  JOIN TALVO_VEN.PRODUTO PL ON PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
                                    "  JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PC.CODIGO_MATERIAL",
                                    "  JOIN TALVO_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD",
                                    " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio"},
                                   {{"sequencial_romaneio", Variant(sequencial_romaneio)}})
                .IsNull();
}

// The billing-date check of the manifest notes, before the send, resolve and cancel buttons' work.
void TF_eDoc::revalidarDataFaturamento()
{
    // Nothing is returned or caught here, so an exception from the check passes on to the caller.
    ValidarDatasFaturamentoRomaneio();
}

// Returns false when the id has no row, and then leaves empresa and modelo as the caller passed
// them, so the result must be tested before they are used.
bool TF_eDoc::empresaModeloMDFe(double id_mdfe, Variant& empresa, std::string& modelo)
{
    bool existe = false;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // A row with a null model reports '58', so modelo is filled for every MDF-e found.
        q.SQL().Add("SELECT CODIGO_EMPRESA, NVL(MODELO_CODIGO_DOCUMENTO, '58') MODELO FROM TALVO_FIS.MDFE WHERE ID_MDFE = :id_mdfe");
        q.ParamByName("id_mdfe").SetValue(Variant(id_mdfe));
        q.Open();
        existe = !q.IsEmpty();
        if (existe) {
            // Fields are read by position, so the order of the two SELECT columns must be kept.
            empresa = q.Fields()[0].AsVariant();
            modelo = q.Fields()[1].AsString();
        }
    });
    return existe;
}
