#pragma once

#include "printouts/U_Nota_Faturada_Impressao.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The frame every outgoing-invoice layout runs in: confirmation, job, note selection, form
// numbering, the common field texts and the marking of a printed note.
namespace U_ImpressaoNotaSaida {

enum class Confirmacao { Dialogo, SetupIgnorado, SetupExigido, Nenhuma };
enum class EscopoJob { PorExecucao, PorNota };
enum class SelecaoNotas { ListaChave, ListaIds };
// Standard, by the category, or the series of the company's parameters (the note keeps its number).
enum class Atualizacao { Padrao, Categoria, Serie };

struct Variante {
    Confirmacao confirmacao = Confirmacao::Nenhuma;
    EscopoJob escopo = EscopoJob::PorExecucao;
    SelecaoNotas selecao = SelecaoNotas::ListaChave;
    // The layout's own select text, for the id list.
    std::string sql_proprio;
    // The form number's last six digits are never all zeros, and a longer number prints its last six.
    bool seis_digitos = false;
    Atualizacao atualizacao = Atualizacao::Padrao;
    // A note shown in the preview, or printed before, is neither updated nor advanced.
    bool so_primeira_impressao = false;
    // The note prints under its own number and the page routine updates it: the frame
    // neither numbers, updates nor advances.
    bool numero_da_nota = false;
    // The note is numbered and updated before its page; one printed before keeps its number
    // and is written again never.
    bool atualiza_antes = false;
    // With `numero_da_nota` and forms controlled (of either sign): the caller's number, advanced
    // after each note.
    bool numero_controlado = false;
    // With `atualiza_antes`: only an uncontrolled form is numbered and written before its page;
    // a controlled one (of either sign) takes the caller's number, also when printed before, and
    // advances it.
    bool antes_sem_controle = false;
};

struct Nota;
// Run for each note before its job opens (the job's port, for instance).
using AntesDoJob = std::function<void(Nota&)>;

inline constexpr const char* kFiltroChave =
    " AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)";
inline constexpr const char* kOrdemNotas = " ORDER BY NOTA_SAIDA.NOTA_SAIDA";
inline constexpr const char* kListaInvalida = "Lista de notas inválida: ";
inline constexpr const char* kListaVazia = "Nenhuma nota na lista de notas a imprimir!";
inline constexpr const char* kSemObservacao = "A consulta de observações da nota não está definida!";
inline constexpr const char* kSeloFiscal = "ESTA NF ACOMPANHA SELO FISCAL N. ";

// A column of the note query printed as stored, in the plain style.
struct Campo {
    int linha, coluna;
    const char* nome;
};

// One note being printed, as a layout's page routine sees it.
struct Nota {
    TF_Nota_Faturada& F;
    TNotaFaturadaImpressao& I;
    platform::print::TRDprint& P;
    const Variante& V;
    std::string calculo_faturamento;

    platform::db::Query& Q() const { return F.Q_Imprime_Nota; }
    std::string Texto(const char* Campo) const;
    double Numero(const char* Campo) const;

    // The form number as printed.
    std::string NumeroFormulario() const;
    // Opens the items of the note (the "METODO_E" switch); the count of rows.
    int AbreItens();
    // Opens the items of the note through the text of another item query.
    int AbreItens(const std::string& Sql);
    // Opens the fiscal observation query of the note.
    platform::db::Query& AbreObservacao();
    platform::db::Query& AbreObservacao(const std::string& Sql);
    // The fiscal observation lines and the body observation lines, wrapped at 61 columns.
    std::vector<std::string> LinhasObservacao();
    std::vector<std::string> LinhasCorpo() const;
    // The totals step: the current company's parameters, the note's freight price and weights.
    void AbreTotais();
    // The totals step without the weights.
    void AbreParametros();
    // The note's freight, or "0,00" when the parameters print none and the freight price found
    // is not of type 1.
    std::string CaixaFrete() const;
    std::string EspecieVolumes() const;
    // The seal line, empty when the parameters print none.
    std::string LinhaSelo() const;
    std::string CnpjCliente() const;
    // The recipient's tax number and registration as stored; a foreign one ("E") has neither.
    std::string CnpjDestinatario() const;
    std::string InscricaoDestinatario() const;
    // The operation code with a point after its first digit: "5101" gives "5.101".
    std::string NaturezaPontuada() const;
    // The two lines of totals boxes at the five columns, money in the plain style.
    void ImprimeCampos(std::initializer_list<Campo> Campos) const;
    void CaixasTotais(int Linha1, int Linha2, const std::array<int, 5>& Colunas) const;
    // The same with each line's columns; `SubstituicaoTributaria` puts the ST base and tax
    // in the third and fourth boxes instead of "0,00".
    void CaixasTotais(int Linha1, const std::array<int, 5>& Colunas1, int Linha2, const std::array<int, 5>& Colunas2,
                      bool SubstituicaoTributaria) const;
    std::string CnpjTransportadora() const;
    // The recipient's registration through the database's formatting function.
    std::string InscricaoEstadual() const;
    // The server's time as hours and minutes.
    static std::string HoraSaida();
};

using Pagina = std::function<void(Nota&)>;

// Marks the note printed under the series of its company's parameters ("1" when they do not
// control numbering) and stamps its order's print date, in one committed block.
void AtualizaSerie(Nota& N);
// The title-only update: the note's titles renumbered after the form number, committed.
void AtualizaTitulo(Nota& N);
using Geometria = std::function<void(platform::print::TRDprint&)>;

// The 66-line, 160-column form at 6 lines an inch in 20 cpp, through the spooler.
void Formulario160(platform::print::TRDprint& P);

// Runs a layout over the notes handed over by the window whose variable `VariavelFormulario`
// addresses: `Componente` picks its print component, `Pagina` prints one note.
void Executa(void* VariavelFormulario, platform::print::TRDprint TNotaFaturadaImpressao::*Componente,
             const Variante& V, const Geometria& Pagina_, const Pagina& Imprime, const AntesDoJob& Antes = {});

// The digits-and-commas list of ids, refused otherwise; an empty list is refused too.
std::vector<double> ListaIds(const std::string& Clausula);

}
