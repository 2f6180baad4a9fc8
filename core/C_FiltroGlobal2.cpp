/*
 * Edits filter criteria as rows of connector, field, operator and two values, and rewrites the SQL
 * of the caller's query from them. Filtro saves the query's lines and parameter values and shows
 * the form; after OK, MontaCriterio turns the rows of Q_Criterio into SQL lines and TestaCriterio
 * tries them on QryTeste. Only if that opens is the query itself closed, rewritten and opened
 * again. Marker lines from U_TALVO show where the WHERE and ORDER BY parts begin, so a later
 * filter can replace an earlier one. LiteralNumero and LiteralData also serve TF_FiltroGlobal.
 */
#include "core/C_FiltroGlobal2.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/engine/Error.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cctype>

using namespace platform::ui;
using platform::db::Field;
using platform::text::Variant;

namespace {

constexpr const char* kErroCriterio = "Erro no Critério de Seleção!";

int UltimaLinhaCom(const std::vector<std::string>& Linhas, const std::string& Texto)
{
    for (int i = static_cast<int>(Linhas.size()) - 1; i >= 0; --i)
        if (Linhas[static_cast<size_t>(i)].find(Texto) != std::string::npos)
            return i;
    return -1;
}

std::string Operador(const std::string& Nome)
{
    static const std::vector<std::pair<std::string, std::string>> operadores = {
        {"ENTRE", "BETWEEN"}, {"INICIADO", "LIKE"}, {"FINALIZADO", "LIKE"}, {"CONTENDO", "LIKE"},
        {"IGUAL", "="},       {"MAIOR", ">"},       {"MAIOR IGUAL", ">="},  {"MENOR", "<"},
        {"MENOR IGUAL", "<="}, {"DIFERENTE", "<>"}, {"NULO", "IS NULL"},    {"DENTRO", "IN"}};
    // The whole name must match, so "MAIOR" is not taken for "MAIOR IGUAL". An empty or unknown
    // name ends in the message and Abort.
    for (const auto& [nome, sql] : operadores)
        if (nome == Nome)
            return sql;
    MessageDlg(kErroCriterio, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// The value as a literal of the field's class; a value that does not fit stops the filter.
std::string Literal(const Field& Campo, const std::string& Valor)
{
    if (Campo.IsString())
        return platform::text::QuotedStr(Valor);
    if (Campo.IsDateTime()) {
        if (auto data = C_FiltroGlobal2::LiteralData(Valor))
            return *data;
        MessageDlg("Data Inválida!\nFormato válido : DD/MM/AAAA", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // A LIKE pattern for a number field also arrives here, and its percent sign makes
    // LiteralNumero refuse it; the same happens with LiteralData for a date. The LIKE operators
    // therefore work on text fields only.
    if (auto numero = C_FiltroGlobal2::LiteralNumero(platform::text::Trim(Valor)))
        return *numero;
    MessageDlg(kErroCriterio, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// A drop-down list on a column of the current criteria row.
DBComboBox* CriaEscolha(TF_FiltroGlobal2& Form, const char* Nome, const char* Campo, std::vector<std::string> Itens)
{
    auto* escolha = new DBComboBox(&Form, Nome, &Form);
    escolha->Style = ComboStyle::DropDownList;
    escolha->TabStop = true;
    escolha->Items = std::move(Itens);
    escolha->SetDataSource(&Form.DS_Criterio);
    escolha->SetDataField(Campo);
    return escolha;
}

}

TF_FiltroGlobal2::TF_FiltroGlobal2(Component* AOwner) : Form(AOwner, "F_FiltroGlobal2")
{
    Caption = "Filtro";
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Critério de Seleção";
    Label2 = new Label(this, "Label2", this);
    Label2->Caption = "Campo";
    Label3 = new Label(this, "Label3", this);
    Label3->Caption = "Operador";
    Label4 = new Label(this, "Label4", this);
    Label4->Caption = "Valor";

    // The columns must be defined before CreateDataSet, and the dataset must exist before the
    // controls below are bound and the OPERADOR field gets its handler.
    Q_Criterio.AddField("CONECTOR", platform::db::DataType::String, 3);
    Q_Criterio.AddField("CAMPO", platform::db::DataType::String, 100);
    Q_Criterio.AddField("OPERADOR", platform::db::DataType::String, 20);
    Q_Criterio.AddField("VALOR1", platform::db::DataType::String, 4000);
    Q_Criterio.AddField("VALOR2", platform::db::DataType::String, 4000);
    Q_Criterio.CreateDataSet();

    DBCtrlGrid1 = new DBGrid(this, "DBCtrlGrid1", this);
    DBCtrlGrid1->TabStop = true;
    DBCtrlGrid1->SetDataSource(&DS_Criterio);
    DBComboBox3 = CriaEscolha(*this, "DBComboBox3", "CONECTOR", {"E", "OU"});
    // Starts empty; Filtro fills it with the field names of the query at hand.
    DBComboBox1 = CriaEscolha(*this, "DBComboBox1", "CAMPO", {});
    // These names are stored in the rows and must match the table in Operador exactly; a new one
    // has to be added in both places, and in MontaCriterio if its value needs special treatment.
    DBComboBox2 = CriaEscolha(*this, "DBComboBox2", "OPERADOR",
                              {"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                               "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"});
    DBEdit1 = new DBEdit(this, "DBEdit1", this);
    DBEdit1->TabStop = true;
    DBEdit1->SetDataSource(&DS_Criterio);
    DBEdit1->SetDataField("VALOR1");
    DBEdit2 = new DBEdit(this, "DBEdit2", this);
    DBEdit2->TabStop = true;
    DBEdit2->SetDataSource(&DS_Criterio);
    DBEdit2->SetDataField("VALOR2");

    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Q_Criterio.OnNewRecord = [this](platform::db::Dataset& DataSet) { Q_CriterioNewRecord(DataSet); };
    // The value boxes serve whichever row is current, so their read-only state is worked out again
    // on each move between rows as well as on an operator change.
    Q_Criterio.AfterScroll = [this](platform::db::Dataset&) { AjustaValores(); };
    Q_Criterio.FieldByName("OPERADOR").OnChange = [this](Field& Field) { OPERADORChange(Field); };
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    DestroyComponents();
}

void TF_FiltroGlobal2::Q_CriterioNewRecord(platform::db::Dataset& DataSet)
{
    DataSet.FieldByName("CONECTOR").SetAsString("E");
    DataSet.FieldByName("OPERADOR").SetAsString("IGUAL");
    // A field already filled in is kept; otherwise the row starts with the query's first field.
    if (DataSet.FieldByName("CAMPO").IsNull())
        DataSet.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::OPERADORChange(Field& Field)
{
    const std::string operador = Field.AsString();
    // Values the operator does not use are removed, so no hidden leftover stays in the row: NULO
    // empties both, ENTRE keeps both and the others keep only VALOR1.
    if (operador == "NULO")
        Q_Criterio.FieldByName("VALOR1").Clear();
    if (operador != "ENTRE")
        Q_Criterio.FieldByName("VALOR2").Clear();
    AjustaValores();
}

void TF_FiltroGlobal2::AjustaValores()
{
    const std::string operador = Q_Criterio.FieldByName("OPERADOR").AsString();
    DBEdit1->ReadOnly = operador == "NULO";
    DBEdit2->ReadOnly = operador != "ENTRE";
}

void TF_FiltroGlobal2::B_OKClick(Component*)
{
    // Posts a row still being edited, so that the last value typed is in the dataset when
    // MontaCriterio reads it.
    Q_Criterio.CheckBrowseMode();
    ModalResult = mrOk;
}

void TF_FiltroGlobal2::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_FiltroGlobal2::Filtro(platform::db::Query& MTable)
{
    // A reference to the list's own items, so the changes below go straight into the drop-down.
    std::vector<std::string>& campos = DBComboBox1->Items;
    campos.clear();
    for (int i = 0; i < MTable.FieldCount(); ++i)
        campos.push_back(MTable.Fields()[i].FieldName());
    CampoDefault = campos.empty() ? std::string() : campos.front();
    ParametersValues.clear();
    // Values are kept by position, because replacing the SQL text of a query also replaces its
    // parameters.
    for (int i = 0; i < MTable.ParamCount(); ++i)
        ParametersValues.push_back(MTable.Params()[i].Value());

    // A copy, since the query's SQL is cleared further down while the ORDER BY lines are still
    // needed from here.
    const std::vector<std::string> linhas = MTable.SQL().Lines();
    // Criteria from an earlier call are not emptied here, so the form opens on them at the first
    // row.
    Q_Criterio.First();
    // Set before anything can fail: a cancel, a failed test, an Abort or an error in the final
    // Open all leave it false.
    OK = false;
    if (ShowModal() == mrOk) {
        const std::vector<std::string> montadas = MontaCriterio(MTable, linhas);
        // The caller's query is untouched until this passes, so after a rejected filter it keeps
        // its SQL and its open state.
        if (TestaCriterio(montadas)) {
            const int orderBy = UltimaLinhaCom(linhas, U_TALVO::kClausulaOrderBy);
            MTable.Close();
            MTable.SQL().Clear();
            for (const auto& linha : montadas)
                MTable.SQL().Add(linha);
            for (size_t i = orderBy < 0 ? linhas.size() : static_cast<size_t>(orderBy); i < linhas.size(); ++i)
                MTable.SQL().Add(linhas[i]);
            for (int i = 0; i < MTable.ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
                MTable.Params()[i].SetValue(ParametersValues[static_cast<size_t>(i)]);
            MTable.Open();
            OK = true;
        } else {
            MessageDlg(kErroCriterio, MsgDlgType::Error, mbOK);
        }
    }
    ParametersValues.clear();
}

// The query's lines up to the WHERE marker; with the first criterion the marker and WHERE again,
// then one line per criterion.
std::vector<std::string> TF_FiltroGlobal2::MontaCriterio(const platform::db::Query& MTable,
                                                         std::vector<std::string> Linhas)
{
    const int orderBy = UltimaLinhaCom(Linhas, U_TALVO::kClausulaOrderBy);
    if (orderBy >= 0)
        Linhas.resize(static_cast<size_t>(orderBy));
    const int where = UltimaLinhaCom(Linhas, U_TALVO::kClausulaWhere);
    if (where >= 0)
        Linhas.resize(static_cast<size_t>(where));
    bool primeira = true;
    Q_Criterio.First();
    while (!Q_Criterio.Eof()) {
        const std::string nome = Q_Criterio.FieldByName("OPERADOR").AsString();
        const Field& campo = MTable.FieldByName(Q_Criterio.FieldByName("CAMPO").AsString());
        const std::string valor1 = Q_Criterio.FieldByName("VALOR1").AsString();
        std::string valor;
        if (nome == "DENTRO") {
            std::string itens;
            // Each item becomes its own literal, so "A, B" on a text field gives ('A', 'B'). The
            // comma always separates here, so a decimal in the list must be written with a point.
            for (const auto& item : platform::text::Split(valor1, ","))
                itens += (itens.empty() ? "" : ", ") + Literal(campo, platform::text::Trim(item));
            valor = "(" + itens + ")";
        } else if (nome != "NULO") {
            // The percent signs are added before Literal quotes the text, so they fall inside the
            // quotes: "ana" with CONTENDO gives '%ana%'.
            std::string padrao = platform::text::Trim(valor1);
            if (nome == "INICIADO")
                padrao += "%";
            else if (nome == "FINALIZADO")
                padrao = "%" + padrao;
            else if (nome == "CONTENDO")
                padrao = "%" + padrao + "%";
            valor = Literal(campo, padrao);
            // Operador supplies BETWEEN, so both bounds travel in one value: 10 and 20 on a number
            // field become "10 AND 20".
            if (nome == "ENTRE")
                valor += " AND " + Literal(campo, platform::text::Trim(Q_Criterio.FieldByName("VALOR2").AsString()));
        }
        std::string conector;
        // The marker and WHERE are written only once a criterion exists, so an empty grid leaves
        // no WHERE behind. The first row's connector is ignored, as nothing comes before it.
        if (primeira) {
            Linhas.push_back(U_TALVO::kClausulaWhere);
            Linhas.push_back("WHERE ");
        }
        else
            conector = Q_Criterio.FieldByName("CONECTOR").AsString() == "OU" ? "OR" : "AND";
        std::string linha = conector + "  " + C_PesquisaGlobal::NomeCampo(campo.FieldName()) + " " + Operador(nome);
        // Empty only for NULO, whose operator "IS NULL" is complete by itself.
        if (!valor.empty())
            linha += " " + valor;
        Linhas.push_back(linha);
        primeira = false;
        Q_Criterio.Next();
    }
    return Linhas;
}

bool TF_FiltroGlobal2::TestaCriterio(const std::vector<std::string>& Linhas)
{
    QryTeste.Close();
    QryTeste.SQL().Clear();
    for (const auto& linha : Linhas)
        QryTeste.SQL().Add(linha);
    // With no rows MontaCriterio has written no WHERE, so the test line brings its own; otherwise
    // it continues the existing one.
    QryTeste.SQL().Add(Q_Criterio.IsEmpty() ? "WHERE 1 = 0" : "AND 1 = 0");
    // Same positions as in the caller's query; the double limit stops at the shorter list if the
    // counts differ.
    for (int i = 0; i < QryTeste.ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
        QryTeste.Params()[i].SetValue(ParametersValues[static_cast<size_t>(i)]);
    bool abriu = true;
    // A database error is only turned into false here; Filtro shows the message. Other exceptions
    // pass through.
    try {
        QryTeste.Open();
    } catch (const platform::db::engine::OracleError&) {
        abriu = false;
    } catch (const platform::db::DatabaseError&) {
        abriu = false;
    }
    QryTeste.Close();
    return abriu;
}

namespace C_FiltroGlobal2 {

std::optional<std::string> LiteralNumero(const std::string& Valor)
{
    // Reads an optional sign, digits, and optionally one comma or point with more digits. The
    // result is put together from the parts read, so "+007,50" comes back as "7.50".
    size_t i = 0;
    std::string sinal;
    if (i < Valor.size() && (Valor[i] == '-' || Valor[i] == '+'))
        sinal = Valor[i++] == '-' ? "-" : "";
    const auto digitos = [&] {
        std::string lidos;
        while (i < Valor.size() && std::isdigit(static_cast<unsigned char>(Valor[i])))
            lidos += Valor[i++];
        return lidos;
    };
    std::string inteiro = digitos();
    if (inteiro.empty())
        return std::nullopt;
    std::string fracao;
    if (i < Valor.size() && (Valor[i] == ',' || Valor[i] == '.')) {
        ++i;
        fracao = digitos();
        // Digits are required on both sides of the separator, so "5," and ",5" are refused.
        if (fracao.empty())
            return std::nullopt;
    }
    // Anything left over refuses the whole value: "1.234,5" stops at the comma, so thousands
    // separators are not accepted.
    if (i != Valor.size())
        return std::nullopt;
    // Drops leading zeros but always keeps the last digit. "007" loses two characters; "000" has
    // no other digit, so the limit of size minus 1 leaves "0".
    inteiro.erase(0, std::min(inteiro.find_first_not_of('0'), inteiro.size() - 1));
    return sinal + inteiro + (fracao.empty() ? "" : "." + fracao);
}

std::optional<std::string> LiteralData(const std::string& Valor)
{
    platform::text::DateTime data;
    if (!platform::text::TryStrToDate(platform::text::Trim(Valor), data))
        return std::nullopt;
    // Written from the parsed date and not from the typed text, so the literal has one fixed
    // layout; any time of day is left out.
    return "TO_DATE('" + platform::text::FormatDateTime("dd/mm/yyyy", data) + "', 'DD-MM-YYYY')";
}

}
