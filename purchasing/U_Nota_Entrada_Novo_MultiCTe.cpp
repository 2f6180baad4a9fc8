// The "Multi CTe" tab of the purchase-invoice list: the CT-e brought back by the freight integration, each
// turned into a purchase invoice unattended; its problems are written into the CT-e's error column.

#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Controles.h"
#include "platform/ui/Application.h"
#include "purchasing/U_ImportacaoMultiCTe.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;
using U_Nota_Entrada_Controles::Cria;

namespace {

// The columns both parts of the union give, after the CT-e row's own.
#define MULTICTE_COLUNAS_COMUNS                                                                                        \
    "       DECODE(I.CTE_SITUACAO, 'A', 'Autorizada', 'C', 'Cancelada', 'G', 'Denegada', 'D', 'Digitação',",          \
        "              'P', 'Processamento', 'R', 'Rejeitada', 'T', 'Transmitida', 'V', 'Validada',",                   \
        "              'I', 'Incompleta') DESCRICAO_CTE_SITUACAO,",                                                     \
        "       MDE.ID_MDE_CONSULTARETORNO ID_MDECONSULTARETORNO, MDE.CHAVE_ACESSO CHAVE, MDE.SITUACAO_NFE SITUACAO,", \
        "       MDE.SERIE, MDE.NNF, MDE.CNPJ_EMITENTE CNPJ, MDE.NOME_EMITENTE NOMEEMITENTE, MDE.VALOR_TOTAL VALORTOTAL,", \
        "       MDE.DHEMI DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA ESPECIE, DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML,", \
        "       MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,",                                             \
        "       NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) CODIGO_CLIENTE_FORNECEDOR,",                                 \
        "       N.SEQUENCIAL_NOTA_ENTRADA, N.SITUACAO situacao_nota_entrada, N.NOTA_ENTRADA documento_nota_entrada,",   \
        "       N.DATA_EMISSAO emissao_nota_entrada, N.SERIE serie_nota_entrada"

// Each partner and invoice is joined through a MIN or MAX subquery, so that repeated matches
// cannot multiply the CT-e rows. If suppliers 12 and 40 share one CNPJ, only 12 is joined; if two
// invoices carry the same access key, the one with the highest sequence number is. They are left
// joins, so a CT-e with no partner or no invoice stays in the list with nulls.
#define MULTICTE_JUNCOES_PARCEIRO                                                                                      \
    "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR =",                                                     \
        "       (SELECT MIN(F2.CODIGO_FORNECEDOR) FROM TALVO_MAT.FORNECEDOR F2 WHERE F2.CGC = MDE.CNPJ_EMITENTE)",       \
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE =",                                                       \
        "       (SELECT MIN(C2.CODIGO_CLIENTE) FROM TALVO_FIN.CLIENTE C2 WHERE C2.CGC = MDE.CNPJ_EMITENTE)",             \
        "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA =",                                         \
        "       (SELECT MAX(N2.SEQUENCIAL_NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA N2",                               \
        "         WHERE N2.CHAVE_ACESSO_NFE = I.CTE_CHAVE_ACESSO)"

// TRUNC drops the time, so a CT-e issued at 15:30 on the final day still falls inside the period.
// Setting ELIMINAR_FILTRO_DATA to 1 makes the test true for every date. The parentheses keep that
// OR from also cancelling the CTE_FINALIZADO condition before it.
#define MULTICTE_PERIODO                                                                                               \
    "   AND (TRUNC(I.CTE_DATA_EMISSAO) BETWEEN :data_inicial AND :data_final OR :ELIMINAR_FILTRO_DATA = 1)",           \
        "   /*FILTRO*/"

// Both halves must give the same columns in the same order, which is why the complementary half
// pads what its table does not supply with NULL. Its own id takes the alias ID_ITEM_MULTICTE, and
// ORDER BY 2 sorts the whole union by that second column, highest first. An ordinary CT-e is
// listed even without an MDE row, while a complementary one needs it because of the inner join.
const char* const kSqlMultiCTE[] = {
    "SELECT 'MultiCTe' TIPO, I.ID_ITEM_MULTICTE, I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO, I.INTEGRADO,",
    "       I.PROTOCOLO_INTEGRACAO, I.PROTOCOLO_INTEGRACAO_CARGA, I.TOKEN_NF, I.CTE_NUMERO, I.CTE_SERIE,",
    "       I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO, I.CTE_XML, I.CTE_PDF, I.CTE_LOG_ERROS,",
    "       I.CTE_FINALIZADO,",
    MULTICTE_COLUNAS_COMUNS,
    "  FROM TALVO_VEN.ITEM_MULTICTE I",
    "  LEFT JOIN TALVO_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE_ACESSO = I.CTE_CHAVE_ACESSO",
    MULTICTE_JUNCOES_PARCEIRO,
    " WHERE I.CTE_FINALIZADO = 0",
    MULTICTE_PERIODO,
    "UNION ALL",
    "SELECT 'MultiCTe Complementar' TIPO, I.ID_MULTICTE_COMPLEMENTAR ID_ITEM_MULTICTE, NULL SEQUENCIAL_ROMANEIO,",
    "       NULL SEQUENCIAL_PEDIDO, I.INTEGRADO, I.PROTOCOLO_INTEGRACAO, NULL PROTOCOLO_INTEGRACAO_CARGA, NULL TOKEN_NF,",
    "       I.CTE_NUMERO, I.CTE_SERIE, I.CTE_CHAVE_ACESSO, I.CTE_DATA_EMISSAO, I.CTE_SITUACAO, I.CTE_XML,",
    "       NULL CTE_PDF, I.CTE_LOG_ERROS, I.CTE_FINALIZADO,",
    MULTICTE_COLUNAS_COMUNS,
    "  FROM TALVO_VEN.MULTICTE_COMPLEMENTAR I",
    " INNER JOIN TALVO_FIS.MDE_CONSULTARETORNO MDE ON MDE.CHAVE_ACESSO = I.CTE_CHAVE_ACESSO",
    MULTICTE_JUNCOES_PARCEIRO,
    " WHERE I.CTE_FINALIZADO = 0",
    MULTICTE_PERIODO,
    " ORDER BY 2 DESC"};

#undef MULTICTE_COLUNAS_COMUNS
#undef MULTICTE_JUNCOES_PARCEIRO
#undef MULTICTE_PERIODO

// The parameters of the company, or of a company that has it among its branches, with their account.
const char* const kSqlParametroMultiCte[] = {
    "SELECT NVL(PA.MULTICTE_CATEGORIA, 0) MULTICTE_CATEGORIA, NVL(PA.MULTICTE_COMP_CATEGORIA, 0) MULTICTE_COMP_CATEGORIA,",
    "       NVL(PA.MULTICTE_CONTA_CONTABIL, 0) MULTICTE_CONTA_CONTABIL, NVL(PA.MULTICTE_OBJETO_CUSTO, 0) MULTICTE_OBJETO_CUSTO,",
    "       CC.DESCRICAO DESCR_CONTA_CONTABIL_MC, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO, CC.CONTA,",
    "       OC.DESCRICAO DESCR_OBJETO_CUSTO_MC",
    "  FROM TALVO_VEN.PARAMETROS PA",
    " INNER JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CONTA = PA.MULTICTE_CONTA_CONTABIL",
    "       AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN",
    "            (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))",
    "  LEFT JOIN TALVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = PA.MULTICTE_OBJETO_CUSTO",
    " WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA OR PA.CODIGO_EMPRESA IN",
    "       (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)"};

// These expressions rely on the aliases I, F, C and N, which both halves of the union define, so a
// condition built from them is valid in either half. DECODE treats NULL as equal to NULL, so the
// supplier's data is used when a supplier with a CGC was joined and the customer's otherwise.
const ColunasPesquisa kColunasMultiCTE = {"I.CTE_NUMERO", "I.CTE_CHAVE_ACESSO",
                                          "DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)", "C.CGC",
                                          "DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)"};

// "=" among the operators.
constexpr int kOperadorIgual = 3;

// The text compared here is the TIPO literal of the union's second half, in upper case. Changing
// that literal without this one would send complementary CT-e to the ordinary table and category.
bool Complementar(const std::string& Tipo) { return platform::text::UpperCase(Tipo) == "MULTICTE COMPLEMENTAR"; }

}

void TF_Nota_Entrada_Novo::CriaAbaMultiCTE()
{
    for (const char* linha : kSqlMultiCTE)
        Q_MultiCTE.SQL().Add(linha);
    Q_MultiCTE.SetCachedUpdates(true);
    Q_MultiCTE.UpdateObject = &UpMultiCTE;
    UpMultiCTE.ModifySQL.Add("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = :CTE_LOG_ERROS"
                             " WHERE ID_ITEM_MULTICTE = :OLD_ID_ITEM_MULTICTE");
    for (const char* linha : kSqlParametroMultiCte)
        Q_ParametroMultiCte.SQL().Add(linha);

    btnImportarMultiCTE = Cria<Button>(this, "btnImportarMultiCTE", tsMultiCte, 230, 14, 120, "Importar");
    btnImportarMultiCTE->Hint = "Importar Multi CTe";
    btnImportarMultiCTE->OnClick = [this](Component* s) { btnImportarMultiCTEClick(s); };
    btnPosicinarInconcistencia = Cria<Button>(this, "btnPosicinarInconcistencia", tsMultiCte, 354, 14, 160, "Inconsistência");
    btnPosicinarInconcistencia->Hint = "Posicionar na Inconsistência";
    btnPosicinarInconcistencia->OnClick = [this](Component* s) { btnPosicinarInconcistenciaClick(s); };

    cxGridMultiCTE = Cria<CxGrid>(this, "cxGridMultiCTE", tsMultiCte, 0, 44, 1200);
    cxGridMultiCTE->Align = AlignMode::Client;
    view_MultiCTE = cxGridMultiCTE->CreateView<CxGridDBBandedTableView>("view_MultiCTE");
    view_MultiCTE->SetDataSource(&DS_MultiCTE);
    view_MultiCTE->AddBand("Multi CTe");
    view_MultiCTE->AddBand("Nota Entrada");
    // The first value is the band's index in the order of the AddBand calls above: 0 is "Multi
    // CTe" and 1 is "Nota Entrada". A band inserted before them would shift the columns to the
    // wrong group.
    const struct {
        int banda;
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {0, "CTE_NUMERO", "Documento", 70},
        {0, "CTE_SERIE", "Série", 40},
        {0, "CTE_CHAVE_ACESSO", "Chave de Acesso", 320},
        {0, "CTE_DATA_EMISSAO", "Data Emissão", 120},
        {0, "CTE_LOG_ERROS", "Erro", 300},
        {0, "DESCRICAO_CTE_SITUACAO", "Situação", 100},
        {0, "TIPO", "Tipo", 120},
        {1, "serie_nota_entrada", "Série", 40},
        {1, "documento_nota_entrada", "Documento", 70},
        {1, "emissao_nota_entrada", "Data Emissão", 90},
    };
    // The position is not restarted for the second band: its three columns get 7, 8 and 9, after 0
    // to 6 in the first.
    int posicao = 0;
    for (const auto& c : colunas) {
        auto* coluna = view_MultiCTE->CreateColumn(std::string("view_MultiCTE") + c.campo, c.campo, c.titulo, c.largura);
        coluna->BandIndex = c.banda;
        coluna->ColIndex = posicao++;
        coluna->Editing = false;
    }
    // The error memo: read-only, its button showing the whole text.
    auto* erro = view_MultiCTE->GetColumnByFieldName("CTE_LOG_ERROS");
    // The loop above turned editing off for all columns, so this has to come after it. The cell
    // needs editing for its button to respond, while ReadOnly protects the text.
    erro->Editing = true;
    erro->Properties.Kind = EditKind::ButtonEdit;
    erro->Properties.ReadOnly = true;
    erro->Properties.OnButtonClick = [this](CellEditor&, int) {
        const std::string texto = Q_MultiCTE.FieldByName("CTE_LOG_ERROS").AsString();
        if (!texto.empty())
            ShowMessage(texto);
    };
    view_MultiCTE->OnDblClick = [this](Component* s) { view_MultiCTEDblClick(s); };

    // The form itself is the parent, not the tab, because ImportaComAviso centres the panel on the
    // form's size.
    pnlAguarde = Cria<Panel>(this, "pnlAguarde", this, 0, 0, 300, "Aguarde, criando nota!");
    pnlAguarde->Height = 60;
    pnlAguarde->Visible = false;
}

void TF_Nota_Entrada_Novo::LocalizaMultiCTE()
{
    Q_MultiCTE.Close();
    // Starting again from the original text keeps the conditions of earlier searches from piling
    // up in the SQL.
    Q_MultiCTE.SQL().SetText(SQLOriginalMultiCTE);
    bool buscaChave = false;
    // When no condition can be built the query stays closed, and the import and positioning
    // buttons then do nothing because they test Active first.
    if (!AdicionaCondicao(Q_MultiCTE, kColunasMultiCTE, buscaChave))
        return;
    // The parameters are bound after the SQL text is final and before Open. buscaChave goes
    // through AdicionaCondicao first, so the two calls cannot be swapped.
    BindPeriodoEmissao(Q_MultiCTE, *cxDataInicialMultiCTE, *cxDataFinalMultiCTE, buscaChave);
    Q_MultiCTE.Open();
    cxGridMultiCTE->SetFocus();
}

void TF_Nota_Entrada_Novo::GravaLogErroMultiCTE(int FProtocoloIntegracao, const std::string& FMessage)
{
    // The current row decides which table gets the message, so the query must still stand on the
    // CT-e that owns the protocol. With the query closed, the ordinary item table is used.
    const bool complementar = Q_MultiCTE.Active() && Complementar(Q_MultiCTE.FieldByName("TIPO").AsString());
    U_ImportacaoMultiCTe::GravaLogErro(
        complementar ? U_ImportacaoMultiCTe::kTabelaComplementar : U_ImportacaoMultiCTe::kTabelaItem,
        FProtocoloIntegracao, FMessage);
}

// Handed to ImportaCTe as its error callback, so a problem reported during the import lands in the
// current CT-e's error column instead of a dialog.
void TF_Nota_Entrada_Novo::NotificarErroMultiCTE(Component*, const std::exception& E)
{
    GravaLogErroMultiCTE(Q_MultiCTE.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger(), E.what());
}

void TF_Nota_Entrada_Novo::btnImportarMultiCTEClick(Component*)
{
    if (!Q_MultiCTE.Active() || Q_MultiCTE.IsEmpty())
        return;
    // Read once before the work starts, so that the clearing, the pending message and the
    // exception handler all write under the same protocol.
    const int protocolo = Q_MultiCTE.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    try {
        // The previous error is cleared first; otherwise a CT-e that now imports well would keep
        // showing its old message.
        GravaLogErroMultiCTE(protocolo, "");
        const std::string pendencia = PendenciaMultiCTE();
        if (pendencia.empty())
            ImportaComAviso();
        else
            GravaLogErroMultiCTE(protocolo, pendencia);
    } catch (const std::exception& erro) {
        GravaLogErroMultiCTE(protocolo, erro.what());
    }
    // Placed after the try block so that the search runs again after a success, a pending problem
    // or a logged exception alike.
    btnLocalizaClick(btnLocaliza);
}

// Steps 2 to 5 of the import: the tax rules and the integration's configuration for the row's kind.
std::string TF_Nota_Entrada_Novo::PendenciaMultiCTE()
{
    Q_ParametroMultiCte.Close();
    Q_ParametroMultiCte.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaCombo());
    Q_ParametroMultiCte.Open();
    const char* campo =
        Complementar(Q_MultiCTE.FieldByName("TIPO").AsString()) ? "MULTICTE_COMP_CATEGORIA" : "MULTICTE_CATEGORIA";
    // Zero stands for no category, whether the column is null (NVL) or no row came back. The inner
    // join on the account also gives no row when the parameters have no matching account, so a
    // filled category can still end as 0 here. The value stays in the member for
    // ImportaXmlMultiCTE, which must therefore run after this method.
    id_categoria_MultiCTe = Q_ParametroMultiCte.IsEmpty() ? 0 : Q_ParametroMultiCte.FieldByName(campo).AsFloat();
    return U_ImportacaoMultiCTe::Pendencia(Q_MultiCTE.FieldByName("CTE_DATA_EMISSAO").AsDateTime(),
                                           id_categoria_MultiCTe, Q_ParametroMultiCte);
}

void TF_Nota_Entrada_Novo::ImportaComAviso()
{
    // Worked out on each import because the form may have been resized: a form 1200 wide and a
    // panel of 300 give Left = 450.
    pnlAguarde->Left = (Width - pnlAguarde->Width) / 2;
    pnlAguarde->Top = (Height - pnlAguarde->Height) / 2;
    pnlAguarde->Visible = true;
    try {
        ImportaXmlMultiCTE(EmpresaCombo(), Q_MultiCTE.FieldByName("CTE_CHAVE_ACESSO").AsString(),
                           Q_MultiCTE.FieldByName("NNF").AsString());
    } catch (...) {
        // The notice is hidden before the exception goes on to btnImportarMultiCTEClick, which
        // logs it; without this the panel would stay over the form.
        pnlAguarde->Visible = false;
        throw;
    }
    pnlAguarde->Visible = false;
}

void TF_Nota_Entrada_Novo::ImportaXmlMultiCTE(double Empresa, const std::string& Chave, const std::string&)
{
    // Must come before the UF is read from Q_ParametrosEDoc further down.
    AbreParametrosEDoc(Empresa);
    codEmpresa = Empresa;
    const int protocolo = Q_MultiCTE.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    const std::string xml = Q_MultiCTE.FieldByName("CTE_XML").AsString();
    // A CT-e without stored XML is logged and ends with a plain return, so the caller sees no
    // exception and the list is still refreshed.
    if (xml.empty()) {
        GravaLogErroMultiCTE(protocolo, "Erro ao importar XML do CTe: Chave de Acesso: " + Chave + " não encontrada!");
        return;
    }
    try {
        PreparaImportacaoCTe(xml, "CTE", Q_MultiCTE);
    } catch (const std::exception& erro) {
        // The import form is released on both paths, here after a failure and below after success,
        // before anything else is done. The message is logged here with the access key, so the
        // exception goes no further.
        U_ImportacaoMultiCTe::LiberaImportacao(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
        GravaLogErroMultiCTE(protocolo, "Erro ao importar XML: " + std::string(erro.what()) + " - Chave de Acesso: " + Chave);
        return;
    }
    U_ImportacaoMultiCTe::LiberaImportacao(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
    U_ImportacaoMultiCTe::CTeImportado cte;
    cte.empresa = Empresa;
    cte.uf = Q_ParametrosEDoc.FieldByName("UF").AsString();
    cte.chave = Chave;
    cte.xml = xml;
    cte.emissao = Q_MultiCTE.FieldByName("CTE_DATA_EMISSAO").AsDateTime();
    // The import is unattended and nobody enters an entry date, so the issue date serves for both.
    cte.entrada = cte.emissao;
    cte.categoria = id_categoria_MultiCTe;
    // Only the exact text "3.00" gives true; a version of "2.00", for instance, gives false.
    cte.formAtual = RetornaVersaoXML(xml, "CTE", Q_MultiCTE) == "3.00";
    U_ImportacaoMultiCTe::ImportaCTe(this, cte, Q_ParametroMultiCte,
                                     [this](Component* Sender, const std::exception& E) { NotificarErroMultiCTE(Sender, E); });
}

void TF_Nota_Entrada_Novo::btnPosicinarInconcistenciaClick(Component*)
{
    if (!Q_MultiCTE.Active() || Q_MultiCTE.IsEmpty())
        return;
    const int campo = ComboCampo->ItemIndex();
    const int operador = ComboOperador->ItemIndex();
    const std::string texto = Word_Search->Text();
    // PosicionaNaChave overwrites the three search controls to run its own search. The user's
    // values are put back on success and on exception alike, and only after that search has used
    // them.
    const auto restaura = [&] {
        ComboCampo->SetItemIndex(campo);
        ComboOperador->SetItemIndex(operador);
        Word_Search->SetText(texto);
    };
    try {
        PosicionaNaChave();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

void TF_Nota_Entrada_Novo::PosicionaNaChave()
{
    // All three values are read before the search below, which may reopen or move the query they
    // come from.
    const std::string chave = Q_MultiCTE.FieldByName("CTE_CHAVE_ACESSO").AsString();
    const bool semNota = Q_MultiCTE.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull();
    const std::string situacao = Q_MultiCTE.FieldByName("situacao_nota_entrada").AsString();
    // Field, operator and text are all set before the search handler is called, since it takes its
    // criteria from these controls. kOperadorIgual is a position in the operator combo, so
    // reordering that list would change the search.
    ComboCampo->SetItemIndex(cpChaveAcesso);
    ComboOperador->SetItemIndex(kOperadorIgual);
    Word_Search->SetText(chave);
    // A null sequence number means that the left join found no invoice with this access key, so
    // the user is taken to the XML import tab; otherwise to the invoice list.
    pgPrincipal->SetActivePage(semNota ? tsImportacaoXML : tsNotasEntrada);
    btnLocalizaClick(btnLocaliza);
    // The invoice is opened for changes only in situation A or D, and only if the search really
    // found it, because the list's other filters may have left it empty.
    if (!semNota && (situacao == "A" || situacao == "D") && !Q_Nota_Entrada.IsEmpty())
        B_Altera->Click();
}

// Going through the button's Click keeps the double click and the button on one path, with the
// same checks and restored search fields.
void TF_Nota_Entrada_Novo::view_MultiCTEDblClick(Component*) { btnPosicinarInconcistencia->Click(); }
