/*
 * Builds the tab that relates other documents to an incoming invoice and applies the rules a
 * related document must pass before it is stored. The add and modify handlers store the header
 * where needed, reread the list, hand it to the dialog and reread it again. While the dialog
 * works, the dataset's insert event prefills the row, and its before-post event picks the checks
 * by the dialog's active page and refuses by aborting. The document kind and the manual-share flag
 * live on the header and steer the visible columns, the prefilled values and the checks. Stored
 * rows are read back through a five-branch union that gives each kind a readable caption.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Documentos_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Novo.h"
#include "purchasing/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// A null becomes 0, so sums over no rows and keys not yet filled can be used in arithmetic without
// a test at each call.
double Numero(const Variant& v) { return v.IsNull() ? 0 : v.AsFloat(); }

// Every button is 80 wide, so the callers' left positions 4, 88 and 172 leave a 4-pixel gap
// between neighbours: 4 + 80 + 4 = 88. Changing the width here means moving those positions and
// the label at 260 too.
SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Hint, const char* Caption, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Caption;
    b->Hint = Hint;
    b->Left = Esquerda;
    b->Top = 4;
    b->Width = 80;
    b->Height = 24;
    return b;
}

// The columns every branch of the grid's query gives after its own, from the stored row D.
const char* const kColunasLinha =
    "       D.ID_NOTA_ENTRADA_DOCUMENTOS, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,"
    " D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, D.VALOR_RATEIO,"
    " D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE,";

}

// The lines form a single statement that is executed once, not one statement per line. Nothing
// here commits, so a caller that needs the change made permanent puts the COMMIT in its own block,
// as the deletion of a document does.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    for (const auto& linha : Linhas)
        q.SQL().Add(linha);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

std::string MensagemRateioDocumentos(double Soma, double ValorTotal)
{
    if (ValorTotal >= Soma)
        return {};
    return "Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ " + platform::text::FloatToStr(Soma) +
           " ultrapassou o valor da nota Fiscal R$ " + platform::text::FloatToStr(ValorTotal) + "! Por Favor Verifique!";
}

// An empty text means the key and the registered number agree. The comparison is character by
// character, so CNPJ must come without punctuation.
std::string MensagemCNPJChave(const std::string& Chave, const std::string& CNPJ)
{
    // In an NF-e access key the issuer's number follows two digits of state and four of year and
    // month, so it fills positions 6 to 19 counted from zero. A key of six characters or fewer
    // yields an empty string, which also keeps substr from being called with a start beyond the
    // end, where it would throw.
    const std::string naChave = Chave.size() > 6 ? Chave.substr(6, 14) : std::string();
    if (naChave == CNPJ)
        return {};
    return "O CNPJ " + naChave + " informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou Entidade " +
           CNPJ + " !";
}

// The parts are joined as they come, for example species CTE, number 123 and series 1 as
// "CTE-123-1". The date has to arrive already formatted as text; the freight check gets it that
// way from its query.
std::string MensagemFreteReferenciado(const std::string& Especie, const std::string& Nota, const std::string& Serie,
                                      const std::string& DataEntrada)
{
    return "Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo referenciada "
           "no documento " +
           Especie + "-" + Nota + "-" + Serie + " do dia " + DataEntrada + "!";
}

// The visual controls are owned by the header form, while the data-bound ones read the list form's
// invoice. Both forms must therefore exist before this object is built. Controls come first, then
// events, then the SQL and the dataset events, and last the two dialogs, which are handed datasets
// and sources prepared above.
AbaDocumentosRelacionados::AbaDocumentosRelacionados(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaDocumentosRelacionados"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    tsDocumentosRelacionados = new TabSheet(&Cabecalho, "tsDocumentosRelacionados", Cabecalho.PageControl1);
    tsDocumentosRelacionados->Caption = "Documentos Relacionados";
    auto* lblTipo = new Label(&Cabecalho, "lblTipoDocumentos", tsDocumentosRelacionados);
    lblTipo->Caption = "Tipo";
    lblTipo->Left = 260;
    lblTipo->Top = 8;
    dbcomboTipo = new DBLookupComboBox(&Cabecalho, "dbcomboTipo", tsDocumentosRelacionados);
    dbcomboTipo->Left = 290;
    dbcomboTipo->Top = 4;
    dbcomboTipo->Width = 180;
    dbcomboTipo->Height = 21;
    dbcomboTipo->SetDataSource(&Lista.DS_Nota_Entrada);
    dbcomboTipo->SetDataField("TIPO_DOCUMENTOS_RELACIONADOS");
    dbcomboTipo->SetListSource(&DS_TipoDocRelacionados);
    dbcomboTipo->SetKeyField("CODIGO");
    dbcomboTipo->SetListField("DESCRICAO");
    checkRateioManual = new DBCheckBox(&Cabecalho, "checkRateioManual", tsDocumentosRelacionados);
    checkRateioManual->Caption = "Rateio Manual";
    checkRateioManual->Left = 480;
    checkRateioManual->Top = 6;
    checkRateioManual->Width = 110;
    checkRateioManual->SetDataSource(&Lista.DS_Nota_Entrada);
    checkRateioManual->SetDataField("RATEIO_MANUAL");
    // The field holds 1 or 0, which is what the tests on RATEIO_MANUAL elsewhere in this class
    // compare with. Other stored values here would stop the share column, the prefill and the
    // share checks from reacting.
    checkRateioManual->ValueChecked = "1";
    checkRateioManual->ValueUnchecked = "0";
    b_addDocumentosRelacionados = Botao(Cabecalho, tsDocumentosRelacionados, "b_addDocumentosRelacionados",
                                        "Adiciona registro", "Adiciona", 4);
    B_modificaRef = Botao(Cabecalho, tsDocumentosRelacionados, "B_modificaRef", "Modifica registro", "Modifica", 88);
    b_delDocumentosRelacionados =
        Botao(Cabecalho, tsDocumentosRelacionados, "b_delDocumentosRelacionados", "Exclui registro", "Exclui", 172);
    grdDocumentosRelacionados = new DBGrid(&Cabecalho, "grdDocumentosRelacionados", tsDocumentosRelacionados);
    grdDocumentosRelacionados->Left = 4;
    grdDocumentosRelacionados->Top = 32;
    grdDocumentosRelacionados->Width = 564;
    grdDocumentosRelacionados->Height = 168;
    grdDocumentosRelacionados->SetDataSource(&DS_DocumentosRelacionados);
    grdDocumentosRelacionados->Columns = {
        {"TIPO", "Tipo", 90},          {"ESPECIE", "Espécie", 50},
        {"SERIE", "Série", 40},        {"NUMERO_DOCUMENTO", "Número", 80},
        {"DATA_EMISSAO", "Emissão", 80}, {"DATA_ENTRADA", "Entrada", 80},
        {"CLIENTE_FORNECEDOR", "Cliente/Fornecedor", 220},
        {"VALOR_TOTAL", "Valor Total", 90, TextAlign::Right},
        {"VALOR_FRETE", "Valor Frete", 90, TextAlign::Right},
        {"VALOR_RATEIO", "Rateio", 90, TextAlign::Right},
        {"CHAVE_ACESSO", "Chave Acesso", 300}};
    PopupDocumentos = new PopupMenu(&Cabecalho, "PopupDocumentos");
    auto* adiciona = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos, "AdicionaDocumento", "Adiciona", "Ins");
    auto* modifica = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos, "ModificaDocumento", "Modifica", "Alt+Enter");
    auto* exclui = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos, "ExcluiDocumento", "Exclui", "Ctrl+Del");
    grdDocumentosRelacionados->Popup = PopupDocumentos;
    PopupDocumentos2 = new PopupMenu(&Cabecalho, "PopupDocumentos2");
    MenuItem16 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos2, "MenuItem16", "Adiciona", "");
    MenuItem17 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos2, "MenuItem17", "Exclui", "");
    MenuItemNotasRelacionadas =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupDocumentos2, "MenuItemNotasRelacionadas", "Notas Relacionadas", "");
    // The tab has its own popup, apart from the grid's, so the commands can also be reached by a
    // right click outside the grid.
    tsDocumentosRelacionados->Popup = PopupDocumentos2;
    b_addDocumentosRelacionados->OnClick = [this](Component* s) { b_addDocumentosRelacionadosClick(s); };
    B_modificaRef->OnClick = [this](Component* s) { B_modificaRefClick(s); };
    b_delDocumentosRelacionados->OnClick = [this](Component* s) { b_delDocumentosRelacionadosClick(s); };
    // The grid's "Modifica" adds, as the add button does.
    adiciona->OnClick = [this](Component* s) { b_addDocumentosRelacionadosClick(s); };
    modifica->OnClick = [this](Component* s) { b_addDocumentosRelacionadosClick(s); };
    exclui->OnClick = [this](Component* s) { b_delDocumentosRelacionadosClick(s); };
    MenuItem16->OnClick = [this](Component* s) { MenuItem16Click(s); };
    MenuItem17->OnClick = [this](Component* s) { MenuItem17Click(s); };
    MenuItemNotasRelacionadas->OnClick = [this](Component* s) { MenuItemNotasRelacionadasClick(s); };
    grdDocumentosRelacionados->OnDblClick = [this](Component* s) { B_modificaRefClick(s); };
    dbcomboTipo->OnSelect = [this](Component* s) { dbcomboTipoCloseUp(s); };
    checkRateioManual->OnClick = [this](Component* s) { checkRateioManualClick(s); };

    // These two-letter codes are stored in the header's TIPO_DOCUMENTOS_RELACIONADOS and compared
    // literally in this class: NE turns on the manual share, NS can show the freight, NP triggers
    // the producer checks and CT swaps the date columns. A code changed here must be changed in
    // those tests as well.
    Q_TipoDocRelacionados.SQL().AddStrings({"SELECT 'NE' CODIGO, 'Nota Entrada' DESCRICAO FROM DUAL UNION ALL",
                                            "SELECT 'NS', 'Nota Saída' FROM DUAL UNION ALL",
                                            "SELECT 'RG', 'Recebimento de Gado' FROM DUAL UNION ALL",
                                            "SELECT 'NP', 'Nota Fiscal Produtor' FROM DUAL UNION ALL",
                                            "SELECT 'CT', 'CT-e' FROM DUAL"});
    const std::string linha = kColunasLinha;
    // The branches are matched by position and take their column names from the first, so a column
    // added to one must be added to all at the same place. TIPO comes back as a caption such as
    // 'Entrada', not as the stored letter. The NVL around D.TIPO matters: a null type compared
    // with NOT IN would be neither true nor false, and the row would vanish from the list. In this
    // result CODIGO_FORNECEDOR carries the partner's tax number (CGC), not a supplier code.
    for (const std::string& l : std::vector<std::string>{
             "SELECT 'Entrada' TIPO, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA NUMERO_DOCUMENTO, NE.DATA_EMISSAO,",
             "       NE.DATA_ENTRADA, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) CLIENTE_FORNECEDOR, NE.VALOR_TOTAL,",
             "       NVL(F.CGC, C.CGC) CODIGO_FORNECEDOR, NULL CODIGO_ENTIDADE, NULL DESCRICAO_FORNECEDOR,",
             "       NULL DESCRICAO_NOTA, NULL SEQUENCIAL_NOTA_SAIDA, 0 VALOR_FRETE, NF.CHAVE_ACESSO,",
             "       NULL DESC_PROPRIEDADE_RURAL,",
             linha + " 1 ORDEM",
             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
             " INNER JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA",
             "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
             "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE",
             "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL",
             " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
             "   AND D.ID_NOTA_FISCAL_PRODUTOR IS NULL AND D.ID_CTE IS NULL AND NVL(D.TIPO, 'E') NOT IN ('P', 'I')",
             "UNION ALL",
             "SELECT 'Saída', NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.DATA_SAIDA, CL.RAZAO_SOCIAL,",
             "       NS.VALOR_TOTAL, CL.CGC, NULL, NULL, NULL, NS.SEQUENCIAL_NOTA_SAIDA, NVL(P.VALOR_FRETE_PAGAR, 0),",
             "       NF.CHAVE_ACESSO, NULL,",
             linha + " 2",
             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
             " INNER JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA",
             "  LEFT JOIN TALVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
             "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
             "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
             " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
             "   AND D.ID_NOTA_FISCAL_PRODUTOR IS NULL AND D.ID_CTE IS NULL AND NVL(D.TIPO, 'S') NOT IN ('P', 'I')",
             "UNION ALL",
             "SELECT 'Recebimento', NFP.ESPECIE, NFP.SERIE, NFP.NUMERO, NFP.DATA_EMISSAO, RG.DATA_EMISSAO, EP.NOME,",
             "       NFP.VALOR_TOTAL, EP.CPF_CNPJ, EP.CODIGO_ENTIDADE, NULL,",
             "       NFP.NUMERO || ' - ' || TO_CHAR(NFP.DATA_EMISSAO, 'DD/MM/YYYY'), NULL, NVL(RG.VALOR_FRETE, 0), NULL, NULL,",
             linha + " 3",
             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
             " INNER JOIN TALVO_PEC.NOTA_FISCAL_PRODUTOR NFP ON NFP.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR",
             "  LEFT JOIN TALVO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = D.ID_RECEBIMENTO_GADO",
             "  LEFT JOIN TALVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = NFP.ID_ORDEM_COMPRA_GADO",
             "  LEFT JOIN TALVO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = OC.ID_ENTIDADE",
             " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
             "   AND D.ID_CTE IS NULL AND NVL(D.TIPO, 'R') NOT IN ('P', 'I')",
             "UNION ALL",
             "SELECT CASE WHEN D.TIPO = 'I' AND D.NP_ID_ENTIDADE IS NULL THEN 'Inconsistência' ELSE 'Nota Fiscal Produtor' END,",
             "       CASE WHEN D.TIPO = 'I' AND D.NP_ID_ENTIDADE IS NULL",
             "            THEN DECODE(D.MODELO, 'NFP', 'NFP não encontrada', 'nfe não encontrada') ELSE D.NP_ESPECIE END,",
             "       NVL(D.NP_SERIE, D.SERIE), NVL(D.NP_NUMERO_NOTA_FISCAL_PRODUTOR, D.NUMERO_DOCUMENTO),",
             "       NVL(D.NP_DATA_EMISSAO, D.DATA_EMISSAO), NULL, E.NOME, D.VALOR_RATEIO, E.CPF_CNPJ, E.CODIGO_ENTIDADE,",
             "       NULL, NULL, NULL, 0, NVL(D.NP_CHAVE_ACESSO, D.CHAVE_ACESSO), PR.DESCRICAO,",
             linha + " 4",
             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
             "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = D.NP_ID_ENTIDADE",
             "  LEFT JOIN TALVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = D.NP_ID_PROPRIEDADE_RURAL",
             " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND D.TIPO IN ('P', 'I')",
             "UNION ALL",
             "SELECT 'CT-e', CT.ESPECIE, TO_CHAR(CT.SERIE), CT.NUMERO_DOCUMENTO, CT.DATA_EMISSAO, NULL, EM.NOME,",
             "       NULL, EM.CPF_CNPJ, NULL, NULL, NULL, NULL, 0, CT.CHAVE_ACESSO, NULL,",
             linha + " 5",
             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
             " INNER JOIN TALVO_FIS.CTE CT ON CT.ID_CTE = D.ID_CTE",
             "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = CT.EMITENTE_ID_ENTIDADE",
             " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(D.TIPO, 'C') NOT IN ('P', 'I')",
             " ORDER BY ORDEM, ID_NOTA_ENTRADA_DOCUMENTOS"})
        q_DocumentosRelacionados.SQL().Add(l);
    // Posted rows are held in the dataset's cache until they are applied. The list is a union of
    // joins, which cannot be written back as it stands, so the statements of the update object
    // below do the storing.
    q_DocumentosRelacionados.SetCachedUpdates(true);
    // The typed producer note is written only for its own kind.
    UPD_DocumentosRelacionados.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,",
         "  NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO,",
         "  SEQUENCIAL_ROMANEIO, VALOR_RATEIO, NP_MODELO_DOCUMENTO_FISCAL, NP_ESPECIE, NP_CHAVE_ACESSO,",
         "  NP_NUMERO_NOTA_FISCAL_PRODUTOR, NP_SERIE, NP_ID_PROPRIEDADE_RURAL, NP_ID_ENTIDADE, NP_DATA_EMISSAO, ID_CTE)",
         "VALUES (:ID_NOTA_ENTRADA_DOCUMENTOS, :SEQUENCIAL_NOTA_ENTRADA, :TIPO,",
         "  DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),",
         "  DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA), :ID_NOTA_FISCAL_PRODUTOR,",
         "  :ID_RECEBIMENTO_GADO, :SEQUENCIAL_ROMANEIO, :VALOR_RATEIO,",
         "  DECODE(:TIPO, 'P', :NP_MODELO_DOCUMENTO_FISCAL), DECODE(:TIPO, 'P', :ESPECIE), DECODE(:TIPO, 'P', :CHAVE_ACESSO),",
         "  DECODE(:TIPO, 'P', :NUMERO_DOCUMENTO), DECODE(:TIPO, 'P', :SERIE), DECODE(:TIPO, 'P', :NP_ID_PROPRIEDADE_RURAL),",
         "  DECODE(:TIPO, 'P', :NP_ID_ENTIDADE), DECODE(:TIPO, 'P', :DATA_EMISSAO), :ID_CTE)"});
    // DECODE with a single pair and no default gives null when the pair does not match. With TIPO
    // 'P' the typed species, key, number, series and date are stored; with 'E' the same columns
    // are set to null, since those values then belong to the related invoice and are only shown. A
    // related key of 0 is likewise stored as null, which lets the checks write 0 for "none". The
    // insert above follows the same two rules.
    UPD_DocumentosRelacionados.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS SET TIPO = :TIPO,",
         "  NOTA_ENTRADA_RELACIONADA = DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),",
         "  NOTA_SAIDA_RELACIONADA = DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA),",
         "  ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO,",
         "  SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, VALOR_RATEIO = :VALOR_RATEIO,",
         "  NP_MODELO_DOCUMENTO_FISCAL = DECODE(:TIPO, 'P', :NP_MODELO_DOCUMENTO_FISCAL),",
         "  NP_ESPECIE = DECODE(:TIPO, 'P', :ESPECIE), NP_CHAVE_ACESSO = DECODE(:TIPO, 'P', :CHAVE_ACESSO),",
         "  NP_NUMERO_NOTA_FISCAL_PRODUTOR = DECODE(:TIPO, 'P', :NUMERO_DOCUMENTO), NP_SERIE = DECODE(:TIPO, 'P', :SERIE),",
         "  NP_ID_PROPRIEDADE_RURAL = DECODE(:TIPO, 'P', :NP_ID_PROPRIEDADE_RURAL),",
         "  NP_ID_ENTIDADE = DECODE(:TIPO, 'P', :NP_ID_ENTIDADE), NP_DATA_EMISSAO = DECODE(:TIPO, 'P', :DATA_EMISSAO),",
         "  ID_CTE = :ID_CTE",
         " WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :OLD_ID_NOTA_ENTRADA_DOCUMENTOS"});
    UPD_DocumentosRelacionados.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :OLD_ID_NOTA_ENTRADA_DOCUMENTOS"});
    q_DocumentosRelacionados.UpdateObject = &UPD_DocumentosRelacionados;
    q_DocumentosRelacionados.AfterOpen = [this](Dataset& d) { q_DocumentosRelacionadosAfterOpen(d); };
    q_DocumentosRelacionados.AfterInsert = [this](Dataset& d) { q_DocumentosRelacionadosAfterInsert(d); };
    q_DocumentosRelacionados.BeforePost = [this](Dataset& d) { q_DocumentosRelacionadosBeforePost(d); };
    // The order counts: the documents must be open before the controls are set, because whether
    // the kind may change depends on the list being empty. The column setup comes last and settles
    // the freight and date columns for the header's current kind.
    tsDocumentosRelacionados->OnShow = [this](Component*) {
        Q_TipoDocRelacionados.Close();
        Q_TipoDocRelacionados.Open();
        AbreDocumentos();
        ReabreAposDialogo();
        AplicaColunasTipo();
    };
    Complemento = new ComplementoBoletim(Cabecalho, Lista, Cabecalho.pnTopoEsquerdo);
    F_Nota_entrada_Detalhe_Documento_Referenciados_Novo =
        Create<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo>(&Cabecalho, Cabecalho, DS_DocumentosRelacionados);
    // The window gets a callback that rereads the documents, so it can refresh this tab's list
    // without knowing the tab.
    F_Nota_Entrada_Detalhe_Documentos_Novo =
        Create<TF_Nota_Entrada_Detalhe_Documentos_Novo>(&Cabecalho, Lista.Q_Nota_Entrada, [this] { AbreDocumentos(); });
}

// Owned components are released here, while this class's members still exist. Left to the base
// destructor, the release would run after the members were gone.
AbaDocumentosRelacionados::~AbaDocumentosRelacionados() { DestroyComponents(); }

Dataset& AbaDocumentosRelacionados::Nota() const { return Lista_.Q_Nota_Entrada; }

// Gives 0 while the invoice has no key yet, so the queries that use it run without a null
// parameter.
double AbaDocumentosRelacionados::SequencialNota() const
{
    return Numero(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}


TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo& AbaDocumentosRelacionados::Dialogo() const
{
    return *F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
}

// The query has to be closed and opened again for the new key to take effect. The cursor does not
// survive this, so a caller that needs the same row must keep its key and locate it afterwards.
void AbaDocumentosRelacionados::AbreDocumentos()
{
    q_DocumentosRelacionados.Close();
    q_DocumentosRelacionados.ParamByName("sequencial_nota_entrada").SetAsFloat(SequencialNota());
    q_DocumentosRelacionados.Open();
}

// Formats are set after each open because the fields take their layout from the open query. The
// mask groups the 44 digits of an access key; its ";0" part keeps the separators out of the stored
// value, so the key can be cut by position in the tax number check.
void AbaDocumentosRelacionados::q_DocumentosRelacionadosAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR_TOTAL", "VALOR_FRETE", "VALOR_RATEIO"})
        DataSet.FieldByName(campo).DisplayFormat = "0.00";
    DataSet.FieldByName("CHAVE_ACESSO").EditMask = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
}

// The kind cannot change while the invoice relates documents.
void AbaDocumentosRelacionados::ReabreAposDialogo()
{
    const bool vazio = q_DocumentosRelacionados.IsEmpty();
    dbcomboTipo->Enabled = vazio;
    checkRateioManual->Enabled = vazio && Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() == "NE";
    // Runs only for an empty list. The handler enables the manual-share box for kind NE whatever
    // the list holds, and may reset the header's flag, so calling it with documents present would
    // undo the lock set just above.
    if (vazio)
        dbcomboTipoCloseUp(dbcomboTipo);
    checkRateioManualClick(checkRateioManual);
}

// Brings the header and the grid in line with the chosen kind. Also called for an empty list after
// each reread, so it must do no harm when the kind has not changed.
void AbaDocumentosRelacionados::dbcomboTipoCloseUp(Component*)
{
    const std::string tipo = Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
    const bool entrada = tipo == "NE";
    checkRateioManual->Visible = entrada;
    checkRateioManual->Enabled = entrada;
    // Only incoming invoices take manual shares, so another kind clears a flag left on. Without
    // this the hidden box would still make the post demand a share. The value is tested first so
    // that merely showing the tab does not put an unchanged header into edit, and Edit is called
    // only from browse because an insert or edit is already writable.
    if (!entrada && Nota().FieldByName("RATEIO_MANUAL").AsInteger() != 0) {
        if (Nota().State() == DatasetState::Browse)
            Nota().Edit();
        Nota().FieldByName("RATEIO_MANUAL").SetAsInteger(0);
    }
    Coluna(*grdDocumentosRelacionados, "VALOR_FRETE").Visible = MostraValorFrete(tipo);
    checkRateioManualClick(checkRateioManual);
}

// The freight value belongs to the outgoing invoices of a freight invoice that billing closes.
bool AbaDocumentosRelacionados::MostraValorFrete(const std::string& Tipo)
{
    // The parameters must be open before the last condition reads them, and this can be reached as
    // soon as the tab is shown.
    Cabecalho_.AbreParametrosSeFechado();
    return Tipo == "NS" && Nota().FieldByName("EH_FRETE").AsInteger() == 1 &&
           Cabecalho_.Q_Parametros.FieldByName("FECHAMENTO_FRETE_FATURAMENTO").AsInteger() == 1;
}

// CT-e documents show their issue date in place of their entry date.
void AbaDocumentosRelacionados::AplicaColunasTipo()
{
    const std::string tipo = Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
    Coluna(*grdDocumentosRelacionados, "VALOR_FRETE").Visible = MostraValorFrete(tipo);
    const bool cte = tipo == "CT";
    Coluna(*grdDocumentosRelacionados, "DATA_EMISSAO").Visible = cte;
    Coluna(*grdDocumentosRelacionados, "DATA_ENTRADA").Visible = !cte;
}

// Also fired by the box's data link as the header's record changes or closes.
void AbaDocumentosRelacionados::checkRateioManualClick(Component*)
{
    // The event may arrive with the header closed, when reading the flag's field would fail.
    if (!Nota().Active())
        return;
    Coluna(*grdDocumentosRelacionados, "VALOR_RATEIO").Visible =
        Nota().FieldByName("RATEIO_MANUAL").AsInteger() == 1;
}

// The header is stored first, so that the row's invoice key exists, and stays in edit.
void AbaDocumentosRelacionados::GravaCabecalho()
{
    // Saving is done from an edit state, so a header that is only being browsed is put into edit
    // first.
    if (Cabecalho_.MainTable->State() == DatasetState::Browse)
        Cabecalho_.MainTable->Edit();
    Cabecalho_.Grava();
    Cabecalho_.MainTable->Edit();
}

// Serves the button, both popups and the grid's modify item. The enabled test is repeated here
// because a menu item can fire while the button is disabled.
void AbaDocumentosRelacionados::b_addDocumentosRelacionadosClick(Component*)
{
    if (!b_addDocumentosRelacionados->Enabled)
        return;
    if (Cabecalho_.MainTable->State() != DatasetState::Browse)
        GravaCabecalho();
    // The list is reread twice. The first time binds the key that a just-saved new invoice has
    // received; the second replaces what the dialog left in the dataset with the stored rows and
    // their joined columns, from which the next step decides whether the kind is still free.
    AbreDocumentos();
    Dialogo().NovoRegistro(q_DocumentosRelacionados);
    AbreDocumentos();
    ReabreAposDialogo();
}

// Also runs on a double click in the grid, which takes no notice of the button's state; hence the
// tests for a disabled button and an empty list.
void AbaDocumentosRelacionados::B_modificaRefClick(Component*)
{
    if (!B_modificaRef->Enabled || q_DocumentosRelacionados.IsEmpty())
        return;
    // The comparison is with the caption produced by the list's query, not with the stored letter
    // 'I'. Changing the caption in the SQL would silently disable this refusal.
    if (q_DocumentosRelacionados.FieldByName("TIPO").AsString() == "Inconsistência" &&
        Cabecalho_.MainTable->State() == DatasetState::Edit) {
        MessageDlg(kInconsistenciaNaoAlteravel, MsgDlgType::Warning, mbOK);
        return;
    }
    // The key is taken before the save and the reread, which lose the current row. Without the
    // Locate that follows, the dialog would open on whichever row the reread left current.
    const Variant chave = q_DocumentosRelacionados.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS").AsVariant();
    GravaCabecalho();
    AbreDocumentos();
    q_DocumentosRelacionados.Locate("ID_NOTA_ENTRADA_DOCUMENTOS", chave);
    Dialogo().AlteraRegistro(q_DocumentosRelacionados);
    AbreDocumentos();
    ReabreAposDialogo();
}

void AbaDocumentosRelacionados::MenuItemNotasRelacionadasClick(Component*)
{
    if (!b_addDocumentosRelacionados->Enabled)
        return;
    // The window works from the stored invoice, so the header is saved before it opens, whatever
    // state it is in.
    GravaCabecalho();
    F_Nota_Entrada_Detalhe_Documentos_Novo->ShowModal();
    AbreDocumentos();
}

void AbaDocumentosRelacionados::MenuItem16Click(Component*)
{
    if (b_addDocumentosRelacionados->Enabled)
        b_addDocumentosRelacionadosClick(b_addDocumentosRelacionados);
}

void AbaDocumentosRelacionados::MenuItem17Click(Component*)
{
    if (b_delDocumentosRelacionados->Enabled)
        b_delDocumentosRelacionadosClick(b_delDocumentosRelacionados);
}

// Removes the row directly in the database, past the dataset's cache.
void AbaDocumentosRelacionados::b_delDocumentosRelacionadosClick(Component*)
{
    if (!b_delDocumentosRelacionados->Enabled || q_DocumentosRelacionados.IsEmpty())
        return;
    if (MessageDlg(kConfirmaExclusaoDocumento, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The COMMIT inside the block makes the deletion permanent at once, along with any other
    // pending work in the same transaction. Cancelling the header afterwards does not bring the
    // document back.
    Executa({"BEGIN",
             "  delete from talvo_mat.nota_entrada_documentos where id_nota_entrada_documentos = :ID;",
             "  COMMIT;",
             "END;"},
            {{"ID", q_DocumentosRelacionados.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS").AsVariant()}});
    AbreDocumentos();
    // Deleting the last document empties the list, which is what frees the kind again.
    ReabreAposDialogo();
}

// The part of the invoice total not yet shared out, read from stored rows only. With a total of
// 1000 and shares of 300 and 450 it gives 250; with shares adding up to 1100 the result of -100
// becomes 0. The left join keeps an invoice without documents, which then yields its full total.
double AbaDocumentosRelacionados::retornaValorPendenteRel()
{
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT ne.valor_total - sum(nvl(t.valor_rateio,0)) valor_Rateio",
         "  FROM talvo_mat.nota_entrada ne",
         "  LEFT JOIN talvo_mat.nota_entrada_documentos t ON t.sequencial_nota_entrada = ne.sequencial_nota_entrada",
         " WHERE ne.sequencial_nota_entrada = :nota",
         " GROUP BY ne.valor_total"},
        {{"nota", Variant(SequencialNota())}});
    return std::max(0.0, Numero(valor));
}

// Prefills a new row before the dialog shows it. The key is taken from the sequence now, not at
// save time, because the share check excludes the row by this key.
void AbaDocumentosRelacionados::q_DocumentosRelacionadosAfterInsert(Dataset& Q)
{
    Query& cabecalho = *Cabecalho_.MainTable;
    Q.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS")
        .SetAsFloat(U_TALVO::ProximaSequencia("talvo_mat.sq_nota_entrada_documentos"));
    // The new row is not stored yet, so the pending value does not count it: the offer is what
    // would complete the total, and the user may lower it.
    if (cabecalho.FieldByName("RATEIO_MANUAL").AsInteger() == 1)
        Q.FieldByName("VALOR_RATEIO").SetAsFloat(retornaValorPendenteRel());
    if (cabecalho.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != "NP")
        return;
    Q.FieldByName("ESPECIE").SetAsString("NFP");
    // Supplier and property are offered only as a pair, since the check on posting requires the
    // property to belong to that same entity.
    if (!cabecalho.FieldByName("CODIGO_FORNECEDOR").IsNull() && !cabecalho.FieldByName("ID_PROPRIEDADE_RURAL").IsNull()) {
        Q.FieldByName("CODIGO_ENTIDADE").SetValue(cabecalho.FieldByName("CODIGO_FORNECEDOR").AsVariant());
        Q.FieldByName("CLIENTE_FORNECEDOR").SetValue(cabecalho.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsVariant());
        Q.FieldByName("NP_ID_PROPRIEDADE_RURAL").SetValue(cabecalho.FieldByName("ID_PROPRIEDADE_RURAL").AsVariant());
        Q.FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(cabecalho.FieldByName("DESC_PROPRIEDADE_RURAL").AsVariant());
    } else {
        for (const char* c : {"CODIGO_FORNECEDOR", "CLIENTE_FORNECEDOR", "NP_ID_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL"})
            Q.FieldByName(c).Clear();
    }
    Q.FieldByName("DATA_EMISSAO").SetValue(cabecalho.FieldByName("DATA_EMISSAO").AsVariant());
    // This letter is what makes the update SQL store the typed producer columns; under any other
    // type they would be written as null.
    Q.FieldByName("TIPO").SetAsString("P");
    Q.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
}

// Abort raises the silent exception, so control does not come back. The checks rely on this: they
// have no return after a refusal, and the row stays unposted.
void AbaDocumentosRelacionados::Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// The gate each row passes before it is posted. The dialog's active page, not the header's kind,
// chooses the first group of checks; the share and producer checks then follow the header. Any
// refusal leaves through Abort, so reaching the end means that the row is accepted.
void AbaDocumentosRelacionados::q_DocumentosRelacionadosBeforePost(Dataset& Q)
{
    Query& cabecalho = *Cabecalho_.MainTable;
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    TabSheet* aba = Dialogo().pc_Notas->ActivePage();
    if (aba == Dialogo().TabCTe) {
        // A typed CT-e the partner's list does not hold was never resolved: it is not taken.
        if (platform::text::Trim(Dialogo().edtNumeroCTe->Text()).empty() || Q.FieldByName("TIPO").AsString() != "C")
            Recusa(kCTeNaoInformado);
    } else if (aba == Dialogo().ts_nota_entrada)
        PostNotaEntrada(Q);
    else if (aba == Dialogo().ts_nota_saida)
        PostNotaSaida(Q);
    else if (!Q.FieldByName("ID_NOTA_FISCAL_PRODUTOR").IsNull()) {
        Q.FieldByName("TIPO").SetAsString("R");
        Q.FieldByName("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
        Q.FieldByName("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
    }
    // The non-zero test comes first: a zero share would always pass the sum test, as it adds
    // nothing to the total.
    const bool rateio = cabecalho.FieldByName("RATEIO_MANUAL").AsInteger() == 1;
    if (rateio && Q.FieldByName("VALOR_RATEIO").AsFloat() == 0)
        Recusa(kRateioObrigatorio, MsgDlgType::Error);
    if (rateio)
        validaValorRateioDocRel();
    // For the other kinds the producer's property and model are cleared, so leftovers from the
    // form are not kept with the row, and the producer checks are skipped.
    if (cabecalho.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != "NP") {
        Q.FieldByName("NP_ID_PROPRIEDADE_RURAL").Clear();
        Q.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").Clear();
        return;
    }
    VerificaNotaProdutor(Q);
}

// A producer note typed by hand: the farmer's own property, every identifying field, and for an NFe its key.
void AbaDocumentosRelacionados::VerificaNotaProdutor(Dataset& Q)
{
    // The property must belong to the entity given in the row and that entity must hold the
    // required relationship type. A blank code or property matches nothing in SQL, so it is
    // refused at this point too.
    const bool propria =
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.RELACIONAMENTO_ENTIDADE R",
                                " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE",
                                " INNER JOIN TALVO_PEC.PROPRIEDADE_RURAL P ON P.ID_ENTIDADE = E.ID_ENTIDADE",
                                " WHERE R.CODIGO_TIPO_ENTIDADE = 5 AND E.CODIGO_ENTIDADE = :CODIGO",
                                "   AND P.ID_PROPRIEDADE_RURAL = :PROPRIEDADE"},
                               {{"CODIGO", Q.FieldByName("CODIGO_ENTIDADE").AsVariant()},
                                {"PROPRIEDADE", Q.FieldByName("NP_ID_PROPRIEDADE_RURAL").AsVariant()}})
            .AsInteger() > 0;
    if (!propria) {
        // The property is cleared before the refusal, since nothing after it would run; the user
        // returns to the form with the field empty.
        Q.FieldByName("NP_ID_PROPRIEDADE_RURAL").Clear();
        Recusa(kPropriedadeInvalida);
    }
    // Values are trimmed, so a field holding only spaces counts as missing.
    const auto vazio = [&](const char* c) { return platform::text::Trim(Q.FieldByName(c).AsString()).empty(); };
    const struct {
        const char* campo;
        const char* mensagem;
    } obrigatorios[] = {{"NP_MODELO_DOCUMENTO_FISCAL", kModeloObrigatorio}, {"ESPECIE", kEspecieObrigatoria},
                        {"NUMERO_DOCUMENTO", kNumeroObrigatorio},          {"SERIE", kSerieObrigatoria},
                        {"CODIGO_ENTIDADE", kPecuaristaObrigatorio},       {"NP_ID_PROPRIEDADE_RURAL", kPropriedadeObrigatoria},
                        {"DATA_EMISSAO", kEmissaoObrigatoria}};
    // The first missing field stops the loop, so the order of the table decides which message the
    // user sees.
    for (const auto& o : obrigatorios)
        if (vazio(o.campo))
            Recusa(o.mensagem);
    // Only the species spelled exactly "NFe" goes on to the key checks; the prefilled "NFP" ends
    // here.
    if (Q.FieldByName("ESPECIE").AsString() != "NFe")
        return;
    if (vazio("CHAVE_ACESSO"))
        Recusa(kChaveObrigatoria);
    VerificaChaveProdutor(Q);
}

// The key names the property's tax number, else the farmer's, else the entity's, and passes the key check.
void AbaDocumentosRelacionados::VerificaChaveProdutor(Dataset& Q)
{
    // The address tables are joined from the left, so a property without a known postcode still
    // returns its tax number. The entity's number is stripped to digits because the comparison is
    // exact: '12.345.678/0001-95' becomes '12345678000195', which can match the 14 characters cut
    // from the key.
    Query fiscal(nullptr, "Q_FiscalPropriedade", "Data_Base");
    fiscal.SQL().AddStrings(
        {"SELECT ES.CODIGO_ORGAO_SEFAZ,",
         "       NVL(P.CNPJ_PROPRIEDADE, NVL(DECODE(NVL(PE.POSSUI_CNPJ, 0), 0, PE.CPF_CNPJ, PE.CNPJ),",
         "           REGEXP_REPLACE(E.CPF_CNPJ, '[^0-9]', ''))) CNPJ",
         "  FROM TALVO_PEC.PROPRIEDADE_RURAL P",
         " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE",
         "  LEFT JOIN TALVO_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = E.ID_ENTIDADE",
         "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = P.CEP",
         "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE",
         "  LEFT JOIN TALVO_MAT.ESTADO ES ON ES.UF = CI.UF",
         " WHERE P.ID_PROPRIEDADE_RURAL = :PROPRIEDADE"});
    fiscal.ParamByName("PROPRIEDADE").SetValue(Q.FieldByName("NP_ID_PROPRIEDADE_RURAL").AsVariant());
    fiscal.Open();
    const std::string chave = Q.FieldByName("CHAVE_ACESSO").AsString();
    const std::string cnpj = fiscal.FieldByName("CNPJ").AsString();
    // The tax number is compared first so that a mismatch gets the message quoting both numbers.
    // The general validation then receives the row's date, series and number, and an empty answer
    // from it means acceptance.
    const std::string diverge = MensagemCNPJChave(chave, cnpj);
    if (!diverge.empty())
        Recusa(diverge, MsgDlgType::Error);
    const std::string resposta = U_TALVO::ValidaChaveAcesso(
        chave, fiscal.FieldByName("CODIGO_ORGAO_SEFAZ").AsInteger(), cnpj,
        Q.FieldByName("DATA_EMISSAO").AsDateTime(), 55, Q.FieldByName("SERIE").AsInteger(),
        Q.FieldByName("NUMERO_DOCUMENTO").AsFloat(), "");
    if (!resposta.empty())
        Recusa(resposta, MsgDlgType::Error);
}

// Resolves the related incoming invoice and marks the row as type 'E'. The dialog may already have
// supplied the invoice's key; otherwise it is looked up from the typed number, series and species.
void AbaDocumentosRelacionados::PostNotaEntrada(Dataset& Q)
{
    auto& d = Dialogo();
    if (platform::text::Trim(d.edt_numero_nota_ne->Text()).empty() && d.nota_entrada_relacionada.IsNull())
        Recusa(kNotaEntradaObrigatoria);
    if (d.nota_entrada_relacionada.IsNull()) {
        const double nota = sequencial_nota(tn_Entrada);
        // The lookup has already shown its reason, so this aborts without a second message.
        if (nota == -1)
            platform::db::Abort();
        d.nota_entrada_relacionada = Variant(nota);
    }
    const bool nova = Q.State() == DatasetState::Insert;
    // The duplicate count does not leave out the row being edited, which would find itself; the
    // test is therefore made for new rows only.
    if (nova && !verificaNotaRelacionada(d.nota_entrada_relacionada.AsFloat()))
        Recusa(kDocumentoJaRelacionado);
    Q.FieldByName("TIPO").SetAsString("E");
    if (nova)
        Q.FieldByName("NOTA_ENTRADA_RELACIONADA").SetValue(d.nota_entrada_relacionada);
    Q.FieldByName("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
}

// Accepts either an invoice number or a manifest alone. The number takes precedence: with both
// typed, the manifest only narrows the search for that invoice.
void AbaDocumentosRelacionados::PostNotaSaida(Dataset& Q)
{
    auto& d = Dialogo();
    const bool semRomaneio = platform::text::Trim(d.edt_romaneio_ns->Text()).empty();
    const bool semNumero = platform::text::Trim(d.edt_numero_nota_ns->Text()).empty();
    if (semRomaneio && semNumero)
        Recusa(kRomaneioOuNotaSaida);
    // With a manifest alone there is no single invoice to resolve, so the rows are inserted in
    // bulk and the single-invoice path below is skipped.
    if (semNumero) {
        InsereNotasRomaneio(Q);
        VerificaFreteReferenciado(Q.FieldByName("NOTA_SAIDA_RELACIONADA").AsFloat());
        return;
    }
    if (d.nota_saida_relacionada.IsNull()) {
        const double nota = sequencial_nota(tn_Saida);
        if (nota == -1)
            platform::db::Abort();
        d.nota_saida_relacionada = Variant(nota);
    }
    if (!verificaNotaRelacionada(d.nota_saida_relacionada.AsFloat()))
        Recusa(kDocumentoJaRelacionado);
    Q.FieldByName("TIPO").SetAsString("S");
    Q.FieldByName("NOTA_SAIDA_RELACIONADA").SetValue(d.nota_saida_relacionada);
    Q.FieldByName("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
    // Comes after the invoice is resolved, as it needs the key. A refusal here still prevents the
    // post, although the fields are already filled.
    VerificaFreteReferenciado(d.nota_saida_relacionada.AsFloat());
}

// Every live output invoice of the manifest and of the manifests it is master of, in the save's transaction.
void AbaDocumentosRelacionados::InsereNotasRomaneio(Dataset& Q)
{
    // For a freight invoice the query itself leaves out the output invoices that another freight
    // invoice already references, so one of them does not block the rest of the manifest.
    const bool frete = Cabecalho_.vNF_Frete != 0;
    Query notas(nullptr, "Q_NotasRomaneio", "Data_Base");
    // Invoices already related to this one are left out, so repeating a manifest adds only what is
    // new. The manifest recorded is the master's only when there is a master flagged for
    // transshipment: manifest 20 under master 10 is stored as 10 with the flag and as 20 without
    // it. A null status is read as 'A' and so counts as live.
    notas.SQL().AddStrings(
        {"SELECT NS.SEQUENCIAL_NOTA_SAIDA,",
         "       CASE WHEN R.SEQUENCIAL_ROMANEIO_MESTRE IS NULL OR NVL(M.TRANSBORDO_CARGA, 0) <> 1",
         "            THEN NS.SEQUENCIAL_ROMANEIO ELSE R.SEQUENCIAL_ROMANEIO_MESTRE END SEQUENCIAL_ROMANEIO",
         "  FROM TALVO_MAT.NOTA_SAIDA NS",
         " INNER JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
         "  LEFT JOIN TALVO_VEN.ROMANEIO M ON M.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE",
         " WHERE (R.SEQUENCIAL_ROMANEIO = :ROMANEIO OR R.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO)",
         "   AND NVL(NS.SITUACAO, 'A') NOT IN ('C', 'R')",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
         "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
         "                      AND D.NOTA_SAIDA_RELACIONADA = NS.SEQUENCIAL_NOTA_SAIDA)",
         "   AND (:FRETE = 0 OR NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
         "                                  INNER JOIN TALVO_MAT.NOTA_ENTRADA NE",
         "                                          ON NE.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA",
         "                                  INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT",
         "                                          ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA",
         "                                  WHERE D.NOTA_SAIDA_RELACIONADA = NS.SEQUENCIAL_NOTA_SAIDA AND D.TIPO = 'S'",
         "                                    AND D.SEQUENCIAL_NOTA_ENTRADA <> :NOTA AND CAT.FRETE = 1))"});
    notas.ParamByName("ROMANEIO").SetValue(Q.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
    notas.ParamByName("NOTA").SetAsFloat(SequencialNota());
    notas.ParamByName("FRETE").SetAsInteger(frete ? 1 : 0);
    notas.Open();
    // Also reached when the manifest does have invoices but each was filtered out, for instance
    // because all are related already.
    if (notas.IsEmpty())
        Recusa(kSemNotasRomaneio);
    Query Q_InsereNotasRomaneioRef(nullptr, "Q_InsereNotasRomaneioRef", "Data_Base");
    Q_InsereNotasRomaneioRef.SQL().AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA,",
         "  NOTA_SAIDA_RELACIONADA, NOTA_ENTRADA_RELACIONADA, TIPO, SEQUENCIAL_ROMANEIO)",
         "VALUES (TALVO_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL, :NOTA, :NOTA_SAIDA, NULL, 'S', :ROMANEIO)"});
    // One insert per invoice through the same prepared query; the key comes from the sequence
    // inside the SQL, so these rows do not pass through the dataset's insert and post events.
    for (notas.First(); !notas.Eof(); notas.Next()) {
        Q_InsereNotasRomaneioRef.ParamByName("NOTA").SetAsFloat(SequencialNota());
        Q_InsereNotasRomaneioRef.ParamByName("NOTA_SAIDA").SetValue(notas.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
        Q_InsereNotasRomaneioRef.ParamByName("ROMANEIO").SetValue(notas.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
        Q_InsereNotasRomaneioRef.ExecSQL();
    }
    Dialogo().B_Sair->Click();
    Q.FieldByName("TIPO").SetAsString("S");
    Q.FieldByName("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
    Q.FieldByName("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
}

// An output invoice may be referenced by a single freight invoice. The check applies only when the
// current invoice is freight, and leaves the current invoice out so that its own stored rows do
// not count. If several others are found, the message names the first one returned.
void AbaDocumentosRelacionados::VerificaFreteReferenciado(double NotaSaida)
{
    if (Cabecalho_.vNF_Frete == 0)
        return;
    Query outra(nullptr, "Q_FreteReferenciado", "Data_Base");
    outra.SQL().AddStrings(
        {"SELECT NE.ESPECIE, NE.NOTA_ENTRADA, NE.SERIE, TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA",
         "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
         " INNER JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA",
         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE D.NOTA_SAIDA_RELACIONADA = :NOTA_SAIDA AND D.TIPO = 'S' AND CAT.FRETE = 1",
         "   AND D.SEQUENCIAL_NOTA_ENTRADA <> :NOTA"});
    outra.ParamByName("NOTA_SAIDA").SetAsFloat(NotaSaida);
    outra.ParamByName("NOTA").SetAsFloat(SequencialNota());
    outra.Open();
    if (!outra.IsEmpty())
        Recusa(MensagemFreteReferenciado(outra.FieldByName("ESPECIE").AsString(), outra.FieldByName("NOTA_ENTRADA").AsString(),
                                         outra.FieldByName("SERIE").AsString(), outra.FieldByName("DATA_ENTRADA").AsString()));
}

// Finds one invoice from what the user typed. Success gives its key and an empty message; every
// failure gives -1 and the reason, so a caller may test either. Filtro means the manifest for an
// output invoice and the partner's tax number for an incoming one. Nothing is shown here; that is
// left to the caller.
NotaLocalizada LocalizaNota(TipoNota tipo_nota, const Variant& Numero, const Variant& Serie, const Variant& Especie,
                            const Variant& Filtro, double Propria, const std::string& Fim)
{
    Query notas(nullptr, "Q_SequencialNota", "Data_Base");
    const bool saida = tipo_nota == tn_Saida;
    if (saida) {
        // Oracle treats '' as null and DECODE matches null with null, so a blank manifest, series
        // or species compares the column with itself instead of with a typed value. Series '1'
        // keeps only series 1. The incoming search below has no such rule: there, series and
        // species must be given.
        notas.SQL().AddStrings(
            {"SELECT n.sequencial_nota_saida SEQUENCIAL, n.situacao, count(n.sequencial_nota_saida) over() QUANTIDADE",
             "  FROM talvo_mat.nota_saida n",
             " WHERE n.nota_saida = :numero",
             "   AND n.sequencial_romaneio = decode(:romaneio, '', n.sequencial_romaneio, :romaneio)",
             "   AND n.serie = decode(:serie, '', n.serie, :serie)",
             "   AND n.especie = decode(:especie, '', n.especie, :especie)"});
        notas.ParamByName("romaneio").SetValue(Filtro);
    } else {
        // A blank partner CNPJ is a real null: any partner.
        notas.SQL().AddStrings(
            {"SELECT n.sequencial_nota_entrada SEQUENCIAL, n.situacao,",
             "       count(n.sequencial_nota_entrada) over() QUANTIDADE",
             "  FROM talvo_mat.nota_entrada n",
             "  LEFT JOIN talvo_fin.cliente c ON c.codigo_cliente = n.codigo_cliente",
             "  LEFT JOIN talvo_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor",
             " WHERE n.nota_entrada = :numero AND n.serie = :serie AND n.especie = :especie",
             "   AND (:cgc IS NULL OR c.cgc = :cgc OR f.cgc = :cgc)"});
        notas.ParamByName("cgc").SetValue(Filtro);
    }
    notas.ParamByName("numero").SetValue(Numero);
    notas.ParamByName("serie").SetValue(Serie);
    notas.ParamByName("especie").SetValue(Especie);
    notas.Open();
    if (notas.IsEmpty())
        return {-1, saida ? kNotaSaidaNaoLocalizada : kNotaEntradaNaoLocalizada};
    // The analytic count puts the total number of matches on each row, so the first row is enough
    // to tell an ambiguous search. With two matches the user is asked to search instead of getting
    // an arbitrary one.
    if (notas.FieldByName("QUANTIDADE").AsInteger() > 1)
        return {-1, std::string(saida ? kVariasNotasSaida : kVariasNotasEntrada) + Fim + "\r\n" + kPesquiseNota};
    // Compared for incoming invoices only: output invoices are keyed in another table, where an
    // equal number would be a coincidence and not the invoice itself.
    if (!saida && notas.FieldByName("SEQUENCIAL").AsFloat() == Propria)
        return {-1, kNotaEditadaRelacionada};
    // Only the first letter is examined, and an empty status passes; the emptiness test must stay
    // first, as it guards the access to that letter.
    if (const std::string s = notas.FieldByName("SITUACAO").AsString(); !s.empty() && (s[0] == 'C' || s[0] == 'R'))
        return {-1, kNotaCanceladaDenegada};
    return {notas.FieldByName("SEQUENCIAL").AsFloat(), ""};
}

// Runs the lookup on the row being edited and shows its message, returning -1 on failure so that
// the caller only has to abort. For incoming invoices the filter is read from CODIGO_FORNECEDOR,
// which the list's query fills with the partner's tax number.
double AbaDocumentosRelacionados::sequencial_nota(TipoNota tipo_nota)
{
    Dataset& Q = q_DocumentosRelacionados;
    const NotaLocalizada nota =
        LocalizaNota(tipo_nota, Q.FieldByName("NUMERO_DOCUMENTO").AsVariant(), Q.FieldByName("SERIE").AsVariant(),
                     Q.FieldByName("ESPECIE").AsVariant(),
                     Q.FieldByName(tipo_nota == tn_Saida ? "SEQUENCIAL_ROMANEIO" : "CODIGO_FORNECEDOR").AsVariant(),
                     SequencialNota());
    if (!nota.Mensagem.empty())
        MessageDlg(nota.Mensagem, MsgDlgType::Information, mbOK);
    return nota.Sequencial;
}

// True means that the invoice is not yet related. The active page decides which column is
// searched, so the key passed must be of the kind that page shows. Only stored rows are counted,
// among them the stored version of a row under edit.
bool AbaDocumentosRelacionados::verificaNotaRelacionada(double nota_relacionada)
{
    const bool entrada = Dialogo().pc_Notas->ActivePage() == Dialogo().ts_nota_entrada;
    return U_TALVO::PrimeiroValor({entrada ? "SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE "
                                             "SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NOTA_ENTRADA_RELACIONADA = :RELACIONADA"
                                           : "SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE "
                                             "SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NOTA_SAIDA_RELACIONADA = :RELACIONADA"},
                                  {{"NOTA", Variant(SequencialNota())}, {"RELACIONADA", Variant(nota_relacionada)}})
               .AsInteger() == 0;
}

// Adds this row's share to the stored shares of the others. The row's own key is excluded,
// otherwise an edit would count its old share as well. With a total of 1000 and others at 600, a
// share of 400 passes and 400.01 is refused.
void AbaDocumentosRelacionados::validaValorRateioDocRel()
{
    Dataset& Q = q_DocumentosRelacionados;
    const double outros = Numero(U_TALVO::PrimeiroValor(
        {"SELECT SUM(NVL(VALOR_RATEIO, 0)) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND ID_NOTA_ENTRADA_DOCUMENTOS <> :ID"},
        {{"NOTA", Variant(SequencialNota())}, {"ID", Q.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS").AsVariant()}}));
    // Adding binary floating-point values can leave a tiny residue, and the comparison that
    // follows is exact; passing the sum through Cents keeps shares that add up exactly from being
    // refused.
    const double soma = platform::text::Cents(outros + Q.FieldByName("VALOR_RATEIO").AsFloat());
    const std::string mensagem = MensagemRateioDocumentos(soma, Cabecalho_.MainTable->FieldByName("VALOR_TOTAL").AsFloat());
    if (!mensagem.empty())
        Recusa(mensagem, MsgDlgType::Error);
}

}
