/*
 * Shows the ICMS, IPI and PIS/COFINS entry rules whose ids the caller passes, read-only and side
 * by side. ChamaTela stores the three ids and opens the form modally; showing it reruns one query
 * per tax, which fetches the rule by its id. The Linhas lists supply captions and field names, and
 * CriaGrade turns them into label and value pairs bound to the tax's data source. A list entry,
 * the SELECT alias and the format list must therefore agree on a field's name. The shared form can
 * be reused, since each call replaces the ids.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_RegrasImposto;
using platform::db::Dataset;
using platform::db::Query;

ComponentRef<TF_Nota_Entrada_Detalhe_Item_RegrasImposto> F_Nota_Entrada_Detalhe_Item_RegrasImposto;

// Creates the shared form on first need; further calls find it set and return. It has no owner, so
// it is handed to the application to be freed at the end.
void CriaF_Nota_Entrada_Detalhe_Item_RegrasImposto()
{
    if (F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        return;
    F_Nota_Entrada_Detalhe_Item_RegrasImposto = Create<TF_Nota_Entrada_Detalhe_Item_RegrasImposto>(nullptr);
    App().FreeAtEnd(F_Nota_Entrada_Detalhe_Item_RegrasImposto.get());
}

namespace U_Nota_Entrada_Detalhe_Item_RegrasImposto {

// The order here is the order on screen, and each field name must be a column of Q_ICMS. The name
// also becomes part of the control names, so it should occur once per list. The list is built on
// the first call and then returned by reference.
const std::vector<LinhaRegra>& LinhasICMS()
{
    static const std::vector<LinhaRegra> linhas = {
        {"Código Regra", "ID_PARAMETRO_IMP_ENT_ICMS"}, {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
        {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"},  {"UF Origem", "UF_ORIGEM"},
        {"UF Destino", "UF_DESTINO"},                  {"Natureza", "DESCRICAO_NATUREZA"},
        {"Enquadramento", "DESCRICAO_ENQUADRAMENTO"},  {"NCM", "CODIGO_NCM"},
        {"Data Inicial", "DATA_INICIAL"},              {"Data Final", "DATA_FINAL"},
        {"CFOP", "CODIGO_NATUREZA_OPERACAO"},          {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},
        {"Alíquota", "ALIQUOTA"},                      {"Redução", "ALIQUOTA_REDUCAO"},
        {"ST Interna", "PERC_ST_INTERNO"},             {"ST MVA", "PERC_ST_MVA"},
        {"ST Redução", "PERC_ST_REDUCAO"},             {"Alíquota Diferimento", "ALIQUOTA_DIFERIMENTO"},
        {"Usuário Criação", "USUARIO_CRIACAO"},        {"Data Criação", "DATA_CRIACAO"},
        {"Usuário Alteração", "USUARIO_ALTERACAO"},    {"Data Alteração", "DATA_ALTERACAO"},
        {"Alíquota Origem", "ALIQUOTA_ORIGEM"},        {"Alíq. ICMS Interno", "ALIQUOTA_ICMS_INTERNO"},
        {"Alíquota Diferencial", "ALIQUOTA_DIFERENCIAL"}, {"Forma Cálculo", "DESCRICAO_DIFAL_FORMA_CALCULO"},
    };
    return linhas;
}

// IPI rules are tied to a supplier, hence the entity, CNPJ and company name rows that the ICMS
// list lacks. The columns must exist in Q_IPI.
const std::vector<LinhaRegra>& LinhasIPI()
{
    static const std::vector<LinhaRegra> linhas = {
        {"Código Regra", "ID_PARAMETRO_IMP_ENT_IPI"}, {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
        {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"}, {"Fornecedor", "ID_ENTIDADE"},
        {"CNPJ", "CGC"},                              {"Razão Social", "RAZAO_SOCIAL"},
        {"NCM", "CODIGO_NCM"},                        {"Data Inicial", "DATA_INICIAL"},
        {"Data Final", "DATA_FINAL"},                 {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},
        {"Alíquota", "ALIQUOTA"},                     {"Usuário Criação", "USUARIO_CRIACAO"},
        {"Data Criação", "DATA_CRIACAO"},             {"Usuário Alteração", "USUARIO_ALTERACAO"},
        {"Data Alteração", "DATA_ALTERACAO"},
    };
    return linhas;
}

// Field names must match Q_PISCOFINS. There are two rates here, one for PIS and one for COFINS,
// where the other lists have a single ALIQUOTA.
const std::vector<LinhaRegra>& LinhasPISCOFINS()
{
    static const std::vector<LinhaRegra> linhas = {
        {"Código Regra", "ID_PARAMETRO_IMP_ENT_PISCOFINS"}, {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
        {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"},       {"Fornecedor", "ID_ENTIDADE"},
        {"CNPJ", "CGC"},                                    {"Razão Social", "RAZAO_SOCIAL"},
        {"Enquadramento", "DESCRICAO_ENQUADRAMENTO"},       {"NCM", "CODIGO_NCM"},
        {"Data Inicial", "DATA_INICIAL"},                   {"Data Final", "DATA_FINAL"},
        {"Base de Crédito", "CODIGO_BASE_CREDITO"},         {"Tipo de Crédito", "CODIGO_TIPO_CREDITO"},
        {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},              {"Alíquota PIS", "ALIQUOTA_PIS"},
        {"Alíquota COFINS", "ALIQUOTA_COFINS"},             {"Crédito Presumido", "CREDITO_PRESUMIDO"},
        {"Usuário Criação", "USUARIO_CRIACAO"},             {"Data Criação", "DATA_CRIACAO"},
        {"Usuário Alteração", "USUARIO_ALTERACAO"},         {"Data Alteração", "DATA_ALTERACAO"},
    };
    return linhas;
}

}

namespace {

// At 18 pixels a row, the 26 ICMS rows starting at 4 end at 4 + 26 * 18 = 472, which fits the
// default panel height of 507.
constexpr int kAlturaLinha = 18;
constexpr int kTopoGrades = 44;

// The category, the supplier of the rule's entity and the classification of an IPI or PIS/COFINS rule.
std::string JuncoesRegraEntidade(const char* Tabela)
{
    // The text begins and ends with a space because it is glued between the column list and the
    // WHERE. The category is an inner join, so a rule without one returns nothing; supplier and
    // classification are left joins, so a rule that names neither still shows.
    return std::string(" FROM TALVO_FIS.") + Tabela +
           " I JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = I.SEQUENCIAL_CATEGORIA_ENTRADA "
           "LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = I.ID_ENTIDADE "
           "LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CL ON CL.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL ";
}

// These columns rely on the aliases C, F and CL set in JuncoesRegraEntidade. In the ICMS query F
// is the fiscal classification instead, so this list doesn't fit there.
const char* const kColunasFornecedor =
    "C.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, F.RAZAO_SOCIAL, F.CGC, CL.CODIGO_NCM";

// Rates as "#,0.00" and dates with their time, once the rule is read.
void FormataRegra(Dataset& Regra, std::initializer_list<const char*> Aliquotas)
{
    // The pattern groups thousands and keeps two decimals, so 1234.5 shows as 1,234.50 with the
    // separators in use.
    for (const char* campo : Aliquotas)
        Regra.FieldByName(campo).DisplayFormat = "#,0.00";
    // These four date columns are common to the three queries, so they needn't be passed in.
    for (const char* campo : {"DATA_INICIAL", "DATA_FINAL", "DATA_CRIACAO", "DATA_ALTERACAO"})
        Regra.FieldByName(campo).DisplayFormat = "dd/mm/yyyy hh:mm";
}

}

TF_Nota_Entrada_Detalhe_Item_RegrasImposto::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(Component* AOwner)
    : Form(AOwner, "F_Nota_Entrada_Detalhe_Item_RegrasImposto")
{
    Caption = "Regras de Impostos de Entrada";
    Width = 1008;
    // The caption height is added so that 561 remains for the content; CriaGrade subtracts it
    // again when it sizes the panels.
    Height = 561 + kCaptionHeight;
    Position = FormPosition::ScreenCenter;
    BorderIcons.Minimize = false;
    pnlBotoes = new Panel(this, "pnlBotoes", this);
    pnlBotoes->Align = AlignMode::Top;
    pnlBotoes->Height = 34;
    pnlBotoes->Color = clWhite;
    B_Sair = new Button(this, "B_Sair", pnlBotoes);
    B_Sair->Caption = "&Sair";
    B_Sair->Hint = "Fechar a janela";
    B_Sair->ShowHint = true;
    B_Sair->Left = 4;
    B_Sair->Top = 4;
    B_Sair->Width = 75;
    B_Sair->Height = 25;
    // Setting the modal result is what ends the ShowModal call in ChamaTela.
    B_Sair->OnClick = [this](Component*) { ModalResult = mrCancel; };

    // A DECODE without a default gives null for an unlisted code, so the description stays blank.
    // The DIFAL one has a default: 'D' gives "Base Dupla", while other values, null included, give
    // "Base Única".
    Q_ICMS.SQL().SetText(
        "SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_ICMS, I.SEQUENCIAL_CATEGORIA_ENTRADA, "
        "C.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, I.UF_ORIGEM, I.UF_DESTINO, I.NATUREZA_ESTABELECIMENTO, "
        "DECODE(I.NATUREZA_ESTABELECIMENTO, 1, 'Distribuidor', 2, 'Fabricante', 3, 'Operador Logístico', "
        "4, 'Importador') DESCRICAO_NATUREZA, I.ENQUADRAMENTO_ESTABELECIMENTO, "
        "DECODE(I.ENQUADRAMENTO_ESTABELECIMENTO, 1, 'Consumidor', 2, 'Simples Nacional') DESCRICAO_ENQUADRAMENTO, "
        "F.CODIGO_NCM, I.DATA_INICIAL, I.DATA_FINAL, I.CODIGO_NATUREZA_OPERACAO, I.CODIGO_SITUACAO_TRIBUTARIA, "
        "I.ALIQUOTA, I.ALIQUOTA_REDUCAO, I.PERC_ST_INTERNO, I.PERC_ST_MVA, I.PERC_ST_REDUCAO, I.ALIQUOTA_DIFERIMENTO, "
        "I.ALIQUOTA_DIFERENCIAL, I.USUARIO_CRIACAO, I.DATA_CRIACAO, I.USUARIO_ALTERACAO, I.DATA_ALTERACAO, "
        "I.ID_CLASSIFICACAO_FISCAL, I.DIFAL_FORMA_CALCULO, DECODE(I.DIFAL_FORMA_CALCULO, 'D', "
        "'Base Dupla (Por Dentro)', 'Base Única (Por Fora)') DESCRICAO_DIFAL_FORMA_CALCULO, I.ALIQUOTA_ORIGEM, "
        "I.ALIQUOTA_ICMS_INTERNO FROM TALVO_FIS.PARAMETRO_IMP_ENT_ICMS I JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C "
        "ON C.SEQUENCIAL_CATEGORIA_ENTRADA = I.SEQUENCIAL_CATEGORIA_ENTRADA LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL F "
        "ON F.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL "
        "WHERE I.ID_PARAMETRO_IMP_ENT_ICMS = :id_parametro_imp_ent_icms");
    // The first piece is a std::string so that the + operators join text; two plain literals can't
    // be added. If several suppliers share the rule's entity, the query returns a row for each,
    // and the lowest supplier code comes first.
    Q_IPI.SQL().SetText(
        std::string("SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_IPI, I.SEQUENCIAL_CATEGORIA_ENTRADA, I.ID_ENTIDADE, "
                    "I.DATA_INICIAL, I.DATA_FINAL, I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA, I.USUARIO_CRIACAO, "
                    "I.DATA_CRIACAO, I.USUARIO_ALTERACAO, I.DATA_ALTERACAO, I.ID_CLASSIFICACAO_FISCAL, ") +
        kColunasFornecedor + JuncoesRegraEntidade("PARAMETRO_IMP_ENT_IPI") +
        "WHERE I.ID_PARAMETRO_IMP_ENT_IPI = :id_parametro_imp_ent_ipi ORDER BY F.CODIGO_FORNECEDOR");
    // The ENQUADRAMENTO codes are read differently from the ICMS query: 1 is "Pessoa Jurídica"
    // here but "Consumidor" there, so the two DECODE lists can't be merged.
    Q_PISCOFINS.SQL().SetText(
        std::string("SELECT 0 SELECIONADO, I.ID_PARAMETRO_IMP_ENT_PISCOFINS, I.SEQUENCIAL_CATEGORIA_ENTRADA, "
                    "I.ENQUADRAMENTO_ESTABELECIMENTO, I.ID_ENTIDADE, I.DATA_INICIAL, I.DATA_FINAL, "
                    "I.CODIGO_BASE_CREDITO, I.CODIGO_TIPO_CREDITO, I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA_PIS, "
                    "I.ALIQUOTA_COFINS, I.CREDITO_PRESUMIDO, I.USUARIO_CRIACAO, I.DATA_CRIACAO, I.USUARIO_ALTERACAO, "
                    "I.DATA_ALTERACAO, I.ID_CLASSIFICACAO_FISCAL, DECODE(I.ENQUADRAMENTO_ESTABELECIMENTO, "
                    "1, 'Pessoa Jurídica', 2, 'Pessoa Física', 3, 'Consumidor Final') DESCRICAO_ENQUADRAMENTO, ") +
        kColunasFornecedor + JuncoesRegraEntidade("PARAMETRO_IMP_ENT_PISCOFINS") +
        "WHERE I.ID_PARAMETRO_IMP_ENT_PISCOFINS = :id_parametro_imp_ent_piscofins ORDER BY F.CODIGO_FORNECEDOR");
    // Formats are set after each open, when the fields exist. The names given must be columns of
    // that query.
    Q_ICMS.AfterOpen = [](Dataset& d) {
        FormataRegra(d, {"ALIQUOTA", "ALIQUOTA_REDUCAO", "PERC_ST_INTERNO", "PERC_ST_MVA", "PERC_ST_REDUCAO",
                         "ALIQUOTA_DIFERIMENTO", "ALIQUOTA_DIFERENCIAL", "ALIQUOTA_ORIGEM", "ALIQUOTA_ICMS_INTERNO"});
    };
    Q_IPI.AfterOpen = [](Dataset& d) { FormataRegra(d, {"ALIQUOTA"}); };
    Q_PISCOFINS.AfterOpen = [](Dataset& d) {
        FormataRegra(d, {"ALIQUOTA_PIS", "ALIQUOTA_COFINS", "CREDITO_PRESUMIDO"});
    };

    // The three panels have to exist before FormResize runs at the end of the constructor, because
    // it dereferences them all.
    gbICMS = CriaGrade("gbICMS", " ICMS ", DS_ICMS, LinhasICMS());
    gbIPI = CriaGrade("gbIPI", " IPI ", DS_IPI, LinhasIPI());
    gbPISCOFINS = CriaGrade("gbPISCOFINS", " PIS/COFINS ", DS_PISCOFINS, LinhasPISCOFINS());
    OnShow = [this](Component* s) { FormShow(s); };
    OnResize = [this](Component* s) { FormResize(s); };
    // Called directly so that the panels are placed before any resize event arrives.
    FormResize(this);
}

TF_Nota_Entrada_Detalhe_Item_RegrasImposto::~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() { DestroyComponents(); }

// A read-only vertical grid: one caption and the field's display text a row.
GroupBox* TF_Nota_Entrada_Detalhe_Item_RegrasImposto::CriaGrade(const char* Nome, const char* Legenda,
                                                                platform::db::DataSource& Fonte,
                                                                const std::vector<LinhaRegra>& Linhas)
{
    auto* grupo = new GroupBox(this, Nome, this);
    grupo->Caption = Legenda;
    grupo->Top = kTopoGrades;
    // With the default size this is 561 - 44 - 10 = 507, which leaves a margin of 10 at the
    // bottom.
    grupo->Height = Height - kCaptionHeight - kTopoGrades - 10;
    auto* grade = new ScrollBox(this, std::string(Nome) + "Grade", grupo);
    grade->Align = AlignMode::Client;
    grade->Color = clWindow;
    int topo = 4;
    for (const LinhaRegra& linha : Linhas) {
        // The panel name is put in front because fields such as ALIQUOTA occur in more than one
        // panel, and control names should differ within the form.
        auto* legenda = new Label(this, std::string(Nome) + "_" + linha.Campo + "_Legenda", grade);
        legenda->Caption = linha.Legenda;
        legenda->Left = 4;
        legenda->Top = topo;
        legenda->Width = 120;
        legenda->Height = kAlturaLinha - 2;
        auto* valor = new DBText(this, std::string(Nome) + "_" + linha.Campo, grade);
        // The value is bound to the data source, not copied, so it follows the query when FormShow
        // reopens it with another id.
        valor->SetDataSource(&Fonte);
        valor->SetDataField(linha.Campo);
        // Captions run from 4 to 124 and values from 128 to 288, inside the 302 a panel gets at
        // the default width.
        valor->Left = 128;
        valor->Top = topo;
        valor->Width = 160;
        valor->Height = kAlturaLinha - 2;
        topo += kAlturaLinha;
    }
    return grupo;
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormResize(Component*)
{
    // Integer division drops the remainder: at width 1008, 908 / 3 gives 302. The panels then
    // start at 10, 322 and 634, and the last one ends at 936.
    const int largura = (Width - 100) / 3;
    int esquerda = 10;
    for (GroupBox* grupo : {gbICMS, gbIPI, gbPISCOFINS}) {
        grupo->Left = esquerda;
        grupo->Width = largura;
        esquerda += largura + 10;
    }
}

// The grid hears of the rule once its formats are set.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::AbreRegra(Query& Q, const char* Parametro, double Id)
{
    // The destructor turns the controls back on even if Open throws; otherwise the panel would
    // stay frozen for later calls. AfterOpen sets the formats inside Open, before that happens.
    struct Silencio {
        Query& q;
        explicit Silencio(Query& Q) : q(Q) { q.DisableControls(); }
        ~Silencio() { q.EnableControls(); }
    } silencio(Q);
    Q.Close();
    // The parameter name must be the one written in this query's SQL; closing first makes Open
    // fetch the rule for the new id.
    Q.ParamByName(Parametro).SetAsFloat(Id);
    Q.Open();
}

// The rules are read again at each showing, so changes made since the last one appear. An id that
// matches no rule opens an empty query, leaving the captions without values.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormShow(Component*)
{
    AbreRegra(Q_ICMS, "id_parametro_imp_ent_icms", vID_ParametroICMS);
    AbreRegra(Q_IPI, "id_parametro_imp_ent_ipi", vID_ParametroIPI);
    AbreRegra(Q_PISCOFINS, "id_parametro_imp_ent_piscofins", vID_ParametroPISCOFINS);
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI,
                                                           double ID_ParametroPISCOFINS)
{
    // The ids must be stored before ShowModal, because FormShow reads them while the form is
    // opening. ShowModal returns only when the user has left the form.
    vID_ParametroICMS = ID_ParametroICMS;
    vID_ParametroIPI = ID_ParametroIPI;
    vID_ParametroPISCOFINS = ID_ParametroPISCOFINS;
    ShowModal();
    Close();
}
