/*
 * Shared helpers around the application's database: single-value and single-row lookups, session
 * and company data, SQL text editing, audit logging and grid sorting. Most lookups run a
 * short-lived query through WithQuery on the kBanco connection and copy the result out before it
 * ends. The SQL editing functions change a query's text by searching for markers, and the grid
 * functions use such a marker to replace an earlier ordering. Names of tables, columns and
 * conditions go into the SQL as plain text, while values are normally bound as parameters.
 */
#include "core/U_TALVO.h"

#include "core/C_EntryGrid2.h"
#include "core/C_PesquisaGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/engine/Session.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"

#include <list>
#include <stdexcept>

using platform::db::DataType;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::VarType;

namespace U_TALVO {

// While this is false, GravaLogAuditoria writes nothing.
bool FormularioListaCriado = false;
std::string FormularioAtual;

namespace {

constexpr const char* kBanco = "Data_Base";

// Only the key value is a parameter, named 1, which the caller must bind. The parentheses keep an
// OR inside Condicao from widening the key test: "A = 1 OR B = 2" becomes "AND (A = 1 OR B = 2)".
void SqlChaveCondicao(Query& q, const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                      const std::string& Condicao)
{
    q.SQL().Add("SELECT " + Campo + " FROM " + Tabela + " WHERE " + Chave + " = :1");
    if (!Condicao.empty())
        q.SQL().Add("AND (" + Condicao + ")");
}

std::string ValorComoTexto(const Variant& Valor)
{
    // A date equal to its whole part has no time of day and is written as the date alone: 45000.0
    // gives only the day, while 45000.5 keeps its time.
    if (Valor.Type() == VarType::DateTime) {
        const platform::text::DateTime data = Valor.AsDateTime();
        return data.Value() == static_cast<double>(static_cast<long long>(data.Value()))
                   ? platform::text::FormatDateTime("dd/mm/yyyy", data)
                   : platform::text::DateTimeToStr(data);
    }
    return platform::text::VarToStr(Valor);
}

// Picks the parameter type for RetornaRegistro. Whatever is not listed, null included, is bound as
// a string.
DataType TipoDoValor(const Variant& Valor)
{
    switch (Valor.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64: return DataType::Integer;
    case VarType::Double: return DataType::Float;
    case VarType::Currency: return DataType::Currency;
    case VarType::DateTime: return DataType::DateTime;
    case VarType::Boolean: return DataType::Boolean;
    default: return DataType::String;
    }
}

// Replaces every occurrence of a marker in the block [from, to) of text; returns the block's new end.
std::size_t TrocaNoBloco(std::string& Texto, std::size_t De, std::size_t Ate, const std::string& Procura,
                         const std::string& Troca)
{
    // Only the cut-out block is searched, so the same marker elsewhere in the text is untouched.
    // The returned end is needed because a replacement of another length moves it.
    const std::string bloco = SubstituiTexto(Texto.substr(De, Ate - De), Procura, Troca);
    Texto.replace(De, Ate - De, bloco);
    return De + bloco.size();
}

}

// Returns the first column of the first row. Null can mean either that no row matched or that the
// column itself is null. The key is bound as text, unlike in RetornaRegistro, which binds it by
// its own type.
Variant RetornaCampo(const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                     const std::string& Condicao, const Variant& Valor)
{
    Variant resultado = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        SqlChaveCondicao(q, Tabela, Campo, Chave, Condicao);
        q.ParamByName("1").SetAsString(ValorComoTexto(Valor));
        q.Open();
        if (!q.IsEmpty())
            resultado = q.Fields()[0].AsVariant();
    });
    return resultado;
}

Variant PrimeiroValor(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    return PrimeiroValorEm(kBanco, Linhas, Parametros);
}

// Joins the lines into one statement, binds the named values and returns the first column of the
// first row, or null when there is none.
Variant PrimeiroValorEm(const std::string& Banco, const std::vector<std::string>& Linhas,
                        const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Variant valor = Variant::Null();
    WithQuery(Banco, [&](Query& q) {
        for (const auto& linha : Linhas)
            q.SQL().Add(linha);
        for (const auto& [nome, v] : Parametros)
            q.ParamByName(nome).SetValue(v);
        q.Open();
        if (!q.IsEmpty())
            valor = q.Fields()[0].AsVariant();
    });
    return valor;
}

// Copies one row into parameters that carry each column's name and type, so the values outlive the
// query. A null pointer means that no row matched. Non-null values are passed on as text.
std::unique_ptr<platform::db::ParamList> RetornaRegistro(const std::string& Tabela, const std::string& Campos,
                                                         const std::string& Chave, const std::string& Condicao,
                                                         const Variant& Valor)
{
    std::unique_ptr<platform::db::ParamList> registro;
    WithQuery(kBanco, [&](Query& q) {
        SqlChaveCondicao(q, Tabela, Campos, Chave, Condicao);
        platform::db::Param& chave = q.ParamByName("1");
        chave.SetDataType(TipoDoValor(Valor));
        chave.SetValue(Valor);
        q.Open();
        if (q.IsEmpty())
            return;
        registro = std::make_unique<platform::db::ParamList>();
        for (int i = 0; i < q.FieldCount(); ++i) {
            const platform::db::Field& campo = q.Fields()[i];
            // A null column stays null: its empty text is no value of a numeric or date parameter.
            registro->CreateParam(campo.DataType(), campo.FieldName(), platform::db::ParamDirection::InputOutput)
                .SetValue(campo.IsNull() ? Variant::Null() : Variant(campo.AsString()));
        }
    });
    return registro;
}

// Coluna serves both as SQL text and as the field name to read, so it must be a plain column name,
// not an expression. An empty table gives null.
Variant LeConfiguracao(const std::string& Coluna)
{
    Variant resultado = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT " + Coluna + " FROM TALVO.CONFIG_TALVO");
        q.Open();
        if (!q.IsEmpty())
            resultado = q.FieldByName(Coluna).AsVariant();
    });
    return resultado;
}

// Each call uses up a number of the Oracle sequence, even if the caller later rolls back. The name
// is trimmed first, so " SEQ_X " asks for SEQ_X.NEXTVAL.
double ProximaSequencia(const std::string& Sequencia)
{
    const std::string nome = platform::text::Trim(Sequencia);
    double resultado = 0;
    try {
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
            q.Open();
            resultado = q.FieldByName("SEQUENCIAL").AsFloat();
        });
    } catch (const std::exception&) {
        // Every standard exception ends in this message, whatever caused it.
        throw std::runtime_error("Sequence " + nome + " não existe!");
    }
    return resultado;
}

// Takes the clock of the database server, so all workstations agree on the time.
platform::text::DateTime DataHoraServidor()
{
    platform::text::DateTime resultado;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT SYSDATE Data FROM DUAL");
        q.Open();
        resultado = q.FieldByName("Data").AsDateTime();
    });
    return resultado;
}

std::string UsuarioAtual()
{
    std::string resultado;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT USER FROM DUAL");
        q.Open();
        resultado = q.FieldByName("USER").AsString();
    });
    return resultado;
}

// UID is Oracle's numeric identifier of the session's user, the counterpart of the name that
// UsuarioAtual returns.
int CodigoUsuarioAtual()
{
    int resultado = 0;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT UID CODIGO_USER FROM DUAL");
        q.Open();
        resultado = q.FieldByName("CODIGO_USER").AsInteger();
    });
    return resultado;
}

// The company is held by the database package, so it is asked for on each call and not cached
// here. The result is converted to an integer variant.
Variant EmpresaAtual()
{
    Variant resultado;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual");
        q.Open();
        resultado = Variant(q.FieldByName("EMPRESA").AsInteger());
    });
    return resultado;
}

std::string NomeEmpresa(double Empresa)
{
    // Zero or a negative code stands for all companies and is answered without a query.
    if (Empresa <= 0)
        return "<Todas>";
    std::string resultado;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("select RAZAO_SOCIAL NOME from TALVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
        q.ParamByName("empresa").SetAsFloat(Empresa);
        q.Open();
        resultado = platform::text::UpperCase(q.FieldByName("NOME").AsString());
    });
    return resultado;
}

// No row, a null column and a failed read all end in an empty optional, so callers have a single
// case to handle.
std::optional<std::vector<unsigned char>> LogotipoEmpresa()
{
    std::optional<std::vector<unsigned char>> logotipo;
    try {
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA");
            q.SQL().Add(" WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA");
            q.Open();
            if (q.IsEmpty() || q.FieldByName("LOGOTIPO").IsNull())
                return;
            // The string is used as a byte container here: its whole length is copied, zero bytes
            // included.
            const std::string bytes = q.FieldByName("LOGOTIPO").AsString();
            logotipo.emplace(bytes.begin(), bytes.end());
        });
    } catch (const std::exception&) {
        // A logo that cannot be read leaves the printout without one.
        logotipo.reset();
    }
    return logotipo;
}

std::string RamoAtividadeEmpresa(double Empresa)
{
    std::string resultado;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA ");
        q.SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ");
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa);
        q.Open();
        resultado = q.FieldByName("RAMO_ATIVIDADE").AsString();
    });
    return resultado;
}

std::string NomeInstalacao()
{
    std::string resultado;
    WithQuery(kBanco, [&](Query& q) {
        // An aggregate without GROUP BY returns one row even from an empty table, so no IsEmpty
        // test is needed.
        q.SQL().Add("select UPPER(min(name)) NAME from TALVO.parameters");
        q.Open();
        resultado = q.FieldByName("NAME").AsString();
    });
    return resultado;
}

std::string MensagemErroBanco(const std::string& Mensagem)
{
    std::string resposta;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("select TALVO.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual");
        q.ParamByName("mensagem").SetAsString(Mensagem);
        q.Open();
        resposta = q.FieldByName("mensagem").AsString();
    });
    // A blank answer from the package falls back to the original message, so the user does not get
    // an empty error.
    return platform::text::Trim(resposta).empty() ? Mensagem : resposta;
}

// The query comes back already open and belongs to the caller, unlike those run through WithQuery,
// which serve only the call.
std::unique_ptr<Query> AbreConsulta(const std::string& SQL)
{
    auto query = std::make_unique<Query>("", "data_base");
    query->SQL().SetText(SQL);
    query->Open();
    return query;
}

std::string SubstituiTexto(const std::string& Texto, const std::string& Procura, const std::string& Troca)
{
    // An empty search text is found at every position without moving forward, so the loop below
    // would not end.
    if (Procura.empty())
        return Texto;
    std::string resultado;
    std::size_t de = 0;
    // Goes left to right once and resumes after each match in the source, so inserted text is not
    // searched again. This is what lets ":" become "::" without repeating: "a:b" gives "a::b".
    for (std::size_t achado = Texto.find(Procura); achado != std::string::npos; achado = Texto.find(Procura, de)) {
        resultado.append(Texto, de, achado - de);
        resultado += Troca;
        de = achado + Procura.size();
    }
    resultado.append(Texto, de, std::string::npos);
    return resultado;
}

// Works line by line, so a search text that spans two lines is not found; AtivaBlocoSQL takes the
// whole text for that reason.
void SubstituiSQL(Query& Query, const std::string& Procura, const std::string& Troca)
{
    for (int i = 0; i < Query.SQL().Count(); ++i)
        Query.SQL().Set(i, SubstituiTexto(Query.SQL()[i], Procura, Troca));
}

void AtivaBlocoSQL(Query& Query, const std::vector<std::string>& Blocos, bool Ativa)
{
    std::string texto = Query.SQL().Text();
    for (const std::string& nome : Blocos) {
        const std::string inicioAtivo = "/*" + nome + "(I)*/";
        const std::string fimAtivo = "/*" + nome + "(F)*/";
        const std::string inicioInativo = "/*" + nome + "(R)";
        const std::string fimInativo = nome + "(R)*/";
        const std::string& abre = Ativa ? inicioInativo : inicioAtivo;
        const std::string& fecha = Ativa ? fimInativo : fimAtivo;
        const std::string& novoAbre = Ativa ? inicioAtivo : inicioInativo;
        const std::string& novoFecha = Ativa ? fimAtivo : fimInativo;
        for (;;) {
            const std::size_t inicio = texto.find(abre);
            const std::size_t fim = texto.find(fecha);
            // A closing marker before the opening one makes no block.
            if (inicio == std::string::npos || fim == std::string::npos || fim < inicio + abre.size())
                break;
            // The end must follow each change. For a block named X, switching off shortens each
            // marker from 8 to 6 characters, so the end moves back by 4 in total before the colons
            // are handled.
            std::size_t ate = fim + fecha.size();
            ate = TrocaNoBloco(texto, inicio, ate, abre, novoAbre);
            ate = TrocaNoBloco(texto, inicio, ate, fecha, novoFecha);
            if (Ativa)
                TrocaNoBloco(texto, inicio, ate, "::", ":");
            else
                TrocaNoBloco(texto, inicio, ate, ":", "::");
        }
    }
    Query.SQL().SetText(texto);
}

// InsereClausulaIn only adds rows, so a Chave must be cleared here before reuse or its earlier
// values remain in the list.
void LimpaClausulaIn(int Chave)
{
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave");
        q.ParamByName("Chave").SetAsInteger(Chave);
        q.ExecSQL();
    });
}

// Stores one value of the list identified by Chave, in the column that fits its type. Types
// without a column, such as null or boolean, throw before any statement is run. The value is bound
// as text in the form that ValorComoTexto gives it.
void InsereClausulaIn(int Chave, const Variant& Valor)
{
    std::string coluna;
    switch (Valor.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:  // whole numbers read from the database arrive as 64-bit
    case VarType::Double:
    case VarType::Currency: coluna = "NUMERO ) "; break;
    case VarType::DateTime: coluna = "DATA )"; break;
    case VarType::String: coluna = "CARACTER ) "; break;
    default: throw std::runtime_error("Tipo de dado inválido!");
    }
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , ");
        q.SQL().Add(coluna);
        q.SQL().Add("VALUES ( :CHAVE , :DADOS )");
        q.ParamByName("CHAVE").SetAsInteger(Chave);
        q.ParamByName("DADOS").SetAsString(ValorComoTexto(Valor));
        q.ExecSQL();
    });
}

void GravaLogAuditoria(std::string& Observacao, const std::string& Acao, const std::string& Formulario)
{
    const Variant ativa = LeConfiguracao("ativa_log_auditoria");
    if (ativa.IsNull() || !(ativa == Variant(0)))
        return;
    // Work done under this database user leaves no audit row.
    if (UsuarioAtual() == "TALVO")
        return;
    if (!FormularioListaCriado)
        return;
    // The audit row is written apart from the caller's transaction: it neither
    // commits nor rolls back the record being saved.
    const std::string bloco = "begin\n"
                              " begin\n"
                              "  insert into TALVO.LOG_TALVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                              "    values (USER, sysdate, :form, :action, :log ); \n"
                              " EXCEPTION WHEN others THEN\n"
                              "   null;\n"
                              " end;\n"
                              "end;\n";
    // The block's own exception handler discards an insert error, so a failed audit row does not
    // interrupt the caller. User and time come from the database session, not from the arguments.
    platform::db::Database::Find(kBanco)->Session().ExecuteAutonomous(
        bloco, {{"form", Variant(Formulario)}, {"action", Variant(Acao)}, {"log", Variant(Observacao)}});
}

// Tells whether the current record holds something to save. An edited record is compared field by
// field with its old values as text, while an inserted one counts as changed as soon as any field
// is not null. A null, closed or empty query gives false.
bool RegistroAlterado(const Query* Query)
{
    if (!Query || !Query->Active() || Query->IsEmpty())
        return false;
    const auto estado = Query->State();
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const platform::db::Field& campo = Query->Fields()[i];
        // Blobs are judged by their modified flag in every state, which avoids comparing their
        // contents; the continue keeps them out of the tests below.
        if (campo.IsBlob()) {
            if (campo.Modified())
                return true;
            continue;
        }
        if (estado == platform::db::DatasetState::Edit &&
            platform::text::VarToStr(campo.AsVariant()) != platform::text::VarToStr(campo.OldValue()))
            return true;
        if (estado == platform::db::DatasetState::Insert && !campo.IsNull())
            return true;
    }
    return false;
}

void ReabreMantendoPosicao(platform::db::Dataset& Dataset, const std::string&)
{
    // The bookmark has to be taken before Close. If the row is gone after reopening, the dataset
    // stays where Open left it.
    const platform::db::Bookmark marca = Dataset.GetBookmark();
    Dataset.Close();
    Dataset.Open();
    if (!Dataset.IsEmpty() && Dataset.BookmarkValid(marca))
        Dataset.GotoBookmark(marca);
}

namespace {

// Walks the component tree depth first and appends each query found, including those owned by
// nested components. It only collects; closing during the walk could change the lists being
// iterated.
void JuntaConsultas(const platform::ui::Component& Dono, std::list<platform::ui::ComponentRef<Query>>& Consultas)
{
    for (platform::ui::Component* componente : Dono.Components()) {
        if (auto* consulta = dynamic_cast<Query*>(componente))
            Consultas.emplace_back(consulta);
        JuntaConsultas(*componente, Consultas);
    }
}

}

void FechaConsultasFormulario(platform::ui::Form& Formulario)
{
    // Held by references: a query's close events may free another one.
    std::list<platform::ui::ComponentRef<Query>> consultas;
    JuntaConsultas(Formulario, consultas);
    for (const auto& consulta : consultas)
        if (consulta && consulta->Active())
            consulta->Close();
}

// Grants every action; both arguments are ignored.
bool PermiteAcao(const std::string&, const std::string&)
{
    return true;
}

// Inner quotes are doubled so the name stays one identifier: A"B gives ORDER BY "A""B". Oracle
// compares quoted names by exact case, so Campo must be written as the column is.
std::string ClausulaOrderBy(const std::string& Campo)
{
    return "ORDER BY \"" + SubstituiTexto(Campo, "\"", "\"\"") + "\"";
}

// Reorders the grid's query on the server by rewriting its SQL and opening it again. A grid whose
// dataset is not a Query is left alone.
void OrdenaGridColuna(platform::ui::DBGrid* Grid, const platform::ui::Column& Column, const std::string& Direcao)
{
    auto* query = dynamic_cast<Query*>(Grid ? Grid->DataSet() : nullptr);
    if (!query)
        return;
    platform::ui::WaitCursor espera;
    std::string texto = query->SQL().Text();
    const std::size_t marca = texto.find(kClausulaOrderBy);
    // The first sort wraps the statement as a subquery, so an ordering inside it does not clash
    // with the new one. Later sorts cut the text from the marker on and keep the wrapped part, so
    // subqueries do not pile up.
    if (marca != std::string::npos)
        texto.erase(marca);
    else
        texto = "SELECT * FROM (" + texto + ") X";
    query->SQL().SetText(texto);
    query->SQL().Add(kClausulaOrderBy);
    query->SQL().Add(ClausulaOrderBy(Column.FieldName) + Direcao);
    query->Open();
    // A later filter of that list keeps the order.
    if (TF_EntryGrid2* lista = TF_EntryGrid2::DonoDoFiltro(*query))
        lista->ULTIMO_ORDER_BY_Filtro = C_PesquisaGlobal::NomeCampo(Column.FieldName);
}

void CliqueTituloCxGrid(platform::ui::CxGridDBTableView& View, platform::ui::CxGridDBColumn& Column)
{
    auto* query = dynamic_cast<Query*>(View.DataSet());
    if (!query)
        return;
    // The focused column takes precedence over the one passed in, which is used only when none has
    // the focus.
    platform::ui::CxGridDBColumn& coluna = View.FocusedColumn() ? *View.FocusedColumn() : Column;
    // A column sorted ascending turns to descending; an unsorted or descending one becomes
    // ascending.
    const bool descendente = coluna.SortOrder() == platform::ui::SortOrder::Ascending;
    platform::ui::WaitCursor espera;
    platform::db::StringList& sql = query->SQL();
    int marca = -1;
    // The last line with the marker wins, and everything from it on is removed: with the marker at
    // index 4 of 6 lines, Delete(4, 2) drops the marker and the old ordering.
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].find(kClausulaOrderBy) != std::string::npos)
            marca = i;
    if (marca > 0)
        sql.Delete(marca, sql.Count() - marca);
    else if (sql.Text().find(kClausulaWhere) == std::string::npos)
        sql.Add(kClausulaWhere);
    sql.Add(kClausulaOrderBy);
    sql.Add(ClausulaOrderBy(coluna.FieldName) + (descendente ? " DESC" : " ASC"));
    query->Open();
    // The sort marks change only after Open has succeeded, so a failing query leaves the headers
    // as they were. Other columns are cleared because the SQL orders by a single column.
    for (platform::ui::CxGridDBColumn* c : View.Columns())
        if (c != &coluna)
            c->SetSortOrder(platform::ui::SortOrder::None);
    coluna.SetSortOrder(descendente ? platform::ui::SortOrder::Descending : platform::ui::SortOrder::Ascending);
}

}
