#pragma once

#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {
class DBGrid;
class Form;
struct Column;
class CxGridDBTableView;
class CxGridDBColumn;
}

// The shared routines: each runs its statement on the shared connection "Data_Base"
// through a query of its own, freed again whatever happens.
namespace U_TALVO {

using platform::text::Variant;

// Set by the list-form bases when they are created, never cleared: the audit
// writer writes nothing before.
extern bool FormularioListaCriado;
// The name of the base form shown last; empty once it is destroyed.
extern std::string FormularioAtual;

// The first column of the first row, Null when there is no row.
Variant RetornaCampo(const std::string& Tabela, const std::string& Campo, const std::string& Chave,
                     const std::string& Condicao, const Variant& Valor);
// The first column of a statement's first row, from its lines and named parameters; Null without a row.
Variant PrimeiroValor(const std::vector<std::string>& Linhas,
                      const std::vector<std::pair<std::string, Variant>>& Parametros = {});
// The same on the named database.
Variant PrimeiroValorEm(const std::string& Banco, const std::vector<std::string>& Linhas,
                        const std::vector<std::pair<std::string, Variant>>& Parametros = {});
// Every column of the first row as an input-output parameter holding its text; none without a row.
std::unique_ptr<platform::db::ParamList> RetornaRegistro(const std::string& Tabela, const std::string& Campos,
                                                         const std::string& Chave, const std::string& Condicao,
                                                         const Variant& Valor);
Variant LeConfiguracao(const std::string& Coluna);
double ProximaSequencia(const std::string& Sequencia);
platform::text::DateTime DataHoraServidor();
std::string UsuarioAtual();
int CodigoUsuarioAtual();
Variant EmpresaAtual();
std::string NomeEmpresa(double Empresa);
// The current company's logo as its encoded bytes; none when missing or unreadable.
std::optional<std::vector<unsigned char>> LogotipoEmpresa();
std::string RamoAtividadeEmpresa(double Empresa);
std::string NomeInstalacao();
std::string MensagemErroBanco(const std::string& Mensagem);

// A query on the shared connection with the text, open; the caller frees it.
std::unique_ptr<platform::db::Query> AbreConsulta(const std::string& SQL);
std::string SubstituiTexto(const std::string& Texto, const std::string& Procura, const std::string& Troca);
void SubstituiSQL(platform::db::Query& Query, const std::string& Procura, const std::string& Troca);
// Switches the named blocks "/*N(I)*/ ... /*N(F)*/" of the SQL on, or off into one comment
// "/*N(R) ... N(R)*/" whose parameter references are doubled.
void AtivaBlocoSQL(platform::db::Query& Query, const std::vector<std::string>& Blocos, bool Ativa);

void LimpaClausulaIn(int Chave);
void InsereClausulaIn(int Chave, const Variant& Valor);

void GravaLogAuditoria(std::string& Observacao, const std::string& Acao, const std::string& Formulario);
bool RegistroAlterado(const platform::db::Query* Query);
void ReabreMantendoPosicao(platform::db::Dataset& Dataset, const std::string& CampoChave);
// Closes every open query the form owns, also those owned through a component it owns.
void FechaConsultasFormulario(platform::ui::Form& Formulario);
bool PermiteAcao(const std::string& Acao, const std::string& Formulario);

// The SQL tail of a grid re-sort: the marker lines and the clause.
inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";
// "ORDER BY " and the field name in double quotes, inner quotes doubled.
std::string ClausulaOrderBy(const std::string& Campo);
// The title-click re-sort that wraps a query without the marker as a sub-select; Direcao
// follows the clause on its line. The field is recorded as the order of the list window
// whose filter query this is.
void OrdenaGridColuna(platform::ui::DBGrid* Grid, const platform::ui::Column& Column, const std::string& Direcao = {});

// The title-click re-sort of a grid-component table view, line style: the query behind
// the view is sorted by the field of the view's focused column (the clicked one when none
// is focused), DESC when that column is sorted ascending in the view, else ASC; the view
// then shows that column's sort. The WHERE marker is added only where the SQL has none.
void CliqueTituloCxGrid(platform::ui::CxGridDBTableView& View, platform::ui::CxGridDBColumn& Column);

}
