#pragma once

#include "platform/db/Query.h"
#include "platform/print/PrintContext.h"
#include "platform/print/RDprint.h"
#include "platform/text/Money.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The frame every loose-invoice layout runs in: the notes of key 0, the job, the form number,
// the blocks most forms share and the marking of a printed note.
namespace U_ImpressaoNotaAvulsa {

using Componente = platform::component::Component;
using platform::print::TRDprint;
using U_NotaSaidaBlocos::Pos;
using U_NotaSaidaBlocos::Titulo;

inline constexpr const char* kItensDemais = U_NotaSaidaBlocos::kItensDemais;
inline constexpr const char* kFreteCIF = U_NotaSaidaBlocos::kFreteCIF;

// The switches of the header query that the layouts vary.
struct OpcoesCabecalho {
    // The "/*PRG#...*/" tag of the layout's statements; empty for none.
    const char* etiqueta = "";
    // The ICMS-ST value under the name VALOR_ICMS_SUBSTITUICAO.
    bool valor_icms_st = false;
    // No company, exit time or ICMS-ST columns, and the recipient's name alone.
    bool compacto = false;
    // No exit time or ICMS-ST columns.
    bool sem_hora_st = false;
    // No company table: its name and inspection number are absent.
    bool sem_empresa = false;
    // The order category's public-sale flag as well.
    bool venda_orgao_publico = false;
    // The carrier's entity, for its person type (TIPO_PESSOA_TRANSP).
    bool entidade_transportadora = false;
    // The rural property's description and district in place of the recipient's address.
    bool endereco_propriedade = false;
    bool testa_origem = true;
    // The ICMS base 0 when the note's ICMS is 0.
    bool base_so_com_icms = false;
    // A note without carrier shows a blank in place of 'O PROPRIO'.
    bool sem_transportadora_em_branco = false;
    // The payment condition's and the collection kind's descriptions.
    bool condicao_pagamento = false;
    // The client's tax-regime flag, after its reference point.
    bool regime_ricms = false;
};

// The first words of a layout's statement: "SELECT " or " SELECT <tag> ".
std::string Selecao(const char* Etiqueta);
std::string SqlCabecalho(const OpcoesCabecalho& O);
// UnidadePropriaTipo: the own unit followed by the item's kind.
enum class Itens { Padrao, UnidadePropria, UnidadePropriaTipo, SemJuncao };
// `Condicao` goes before the ordering ("AND NS.TIPO = 'P' ").
std::string SqlItens(const char* Etiqueta, Itens Tipo, const char* Condicao = "");

// The form number: the note's own, or the company's next one under the lock.
enum class Numeracao { NotaPropria, ProximoFormulario };

// The marking block's lines that a layout tags, and whether it also writes the number.
struct Marcacao {
    const char* inicio = "BEGIN";
    const char* atualiza_nota = "UPDATE TALVO_MAT.NOTA_SAIDA";
    const char* atualiza_sequencia = "UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA";
    bool com_numero = false;
    // The recipient's state written too (with the number), and no COMMIT line: the caller commits.
    bool com_uf = false;
    // No COMMIT line: the caller ends the transaction.
    bool sem_commit = false;
    // The company's sequence left as it stands.
    bool sem_sequencia = false;
};
std::vector<std::string> LinhasMarcacao(const Marcacao& M);

struct Pagina {
    int linhas, colunas;
    std::optional<platform::print::LinesPerInch> lpp;
    platform::print::DefaultPitch fonte;
    // The print manager switched on; otherwise left as the caller set it.
    bool gerenciador = false;
    // The job opens in the component's preview.
    bool preview = false;
};

struct Definicao;

// One note being printed.
struct Nota {
    Componente* dono;
    TRDprint& P;
    platform::db::Query& Q;
    const Definicao& D;
    double numero = 0;

    std::string Texto(const char* Campo) const;
    double Numero(const char* Campo) const;
    bool Nulo(const char* Campo) const;
    double Sequencial() const { return Numero("SEQUENCIAL_NOTA_SAIDA"); }
    int Empresa() const { return static_cast<int>(Numero("CODIGO_EMPRESA")); }
    std::string Dinheiro(const char* Campo) const;
    // The form number under "000000".
    std::string NumeroTexto() const;
    // The recipient's tax id cut into its pattern; "00.000.000/0000-00" for a foreign one.
    std::string CnpjDestinatario() const;
    std::string InscricaoDestinatario() const;
    // " 6102 " as "6.102".
    std::string Cfop() const;
};

using Imprime = std::function<void(Nota&)>;

struct Definicao {
    OpcoesCabecalho cabecalho;
    Pagina pagina;
    // Nothing happens unless the caller's print dialog was confirmed: asked first of all, or once
    // the header query is open.
    enum class Dialogo { Nenhum, Primeiro, AposConsulta } dialogo = Dialogo::Nenhum;
    // The page is set and the job opened before the header query.
    bool pagina_antes_consulta = false;
    bool setup = true;
    Numeracao numeracao = Numeracao::NotaPropria;
    // A next number ending in six zeros is skipped.
    bool seis_digitos = false;
    Marcacao marcacao;
    // A note left in the preview is not marked.
    bool marca_so_sem_preview = false;
    Imprime imprime;
};

// Runs a layout over the notes of key 0. A note that fails, or stops at its body limit,
// leaves none of its pages in the job, which is closed with the notes before it.
void Executa(Componente* Dono, TRDprint& P, const Definicao& D);

// The configuration's controla_formulario is not 0 (null counts as not 0).
bool FormularioControlado();

// The company query's first line, as most layouts give it.
inline constexpr const char* kSelecaoEmpresa = " SELECT max(codigo_empresa) codigo_empresa";
// The greatest company of the notes of key 0; 0 when they name none.
int EmpresaSelecionada(const char* Selecao = kSelecaoEmpresa);
// Hands the run to the routine of the company when the table has one, then ends silently.
struct Repasse {
    int empresa;
    void (*rotina)(Componente*, TRDprint*);
};
void RepassaPorEmpresa(Componente* Dono, TRDprint* P, std::initializer_list<Repasse> Tabela,
                       const char* Selecao = kSelecaoEmpresa);

// Runs an export's routine; the silent abort of a hand-over or a limit stop ends it quietly.
void FronteiraExportacao(const std::function<void()>& Rotina);

// The body-limit stop: the message, then the silent abort.
[[noreturn]] void ParaNoLimite();

inline constexpr const char* kSemProgresso = "A nota não cabe nas páginas do formulário: a impressão não avança.";
// The product and service areas of a combined form printed in turn until both are done: a
// product when the area may take it, then a pass of the services (true when it printed or
// changed the page). A last product held back while the services cannot move on is taken; a
// round that moves nothing at all stops the note.
struct Areas {
    std::function<bool()> produtos_restam, servicos_restam, produto_cabe;
    std::function<void()> produto;
    std::function<bool()> servicos;
};
void AlternaAreas(const Areas& A);

// The note's titles, in due-date order.
std::vector<Titulo> Titulos(Nota& N);
// The note's items, open on the first row.
std::unique_ptr<platform::db::Query> AbreItens(Nota& N, Itens Tipo, const char* Condicao = "");
std::unique_ptr<platform::db::Query> AbreConsulta(Nota& N, const std::string& Sql);
// Appends the tables and joins of a note's ICMS-group texts, from FROM on.
void AdicionaFonteGrupoIcms(platform::db::StringList& Sql);
// The ICMS-group texts of the note, each joined into one line; `Condicao` narrows the group items.
// `Etiqueta` tags this statement alone; null: the tag of the layout's statements.
std::vector<std::string> TextosGrupoIcms(Nota& N, const char* Condicao = "", const char* Etiqueta = nullptr);
// The description of the current item cleaned and joined into one line.
std::string DescricaoItem(const platform::db::Query& I);
// The pieces of a text of `Largura` characters, at most `Maximo` (0: all), empty ones skipped.
std::vector<std::string> Pedacos(const std::string& Texto, int Largura, int Maximo);
// The CIF clause when the freight is paid by the issuer and there is one; empty otherwise.
std::string ClausulaFrete(const Nota& N);

// The recipient block of the usual header.
struct PosCabecalho {
    Pos xx, numero;
    platform::print::StyleSet estilo_numero;
    Pos natureza;
    platform::print::StyleSet estilo_natureza;
    Pos cfop, nome, cnpj, emissao, endereco, bairro, cep, saida, cidade, fone, uf, inscricao, hora;
};
void Cabecalho(Nota& N, const PosCabecalho& C);

// The two lines of totals boxes; the ICMS-ST boxes "0,00" when `SemSubstituicao`.
struct PosTotais {
    int linha1;
    std::array<int, 5> colunas1;
    int linha2;
    std::array<int, 5> colunas2;
};
enum class Frete { PorTipo, Sempre };
void Totais(Nota& N, const PosTotais& T, bool SemSubstituicao = false, Frete F = Frete::PorTipo,
            platform::print::StyleSet Estilo = {});

struct PosTransporte {
    Pos razao, tipo_frete, placa;
    platform::print::StyleSet estilo_placa;
    Pos cgc, endereco, cidade, uf, inscricao, volumes, especie, bruto, liquido;
    const char* mascara_peso;
    // The weights right-aligned to this width; 0 as formatted.
    int largura_peso;
    // The carrier's city cut to this width; 0 whole.
    int largura_cidade = 0;
};
// The carrier and volumes, in `Estilo` (the plate in its own style when it has one).
void Transporte(Nota& N, const PosTransporte& T, platform::print::StyleSet Estilo = {});

// "MERCADORIA PRODUZIDA POR " with the producer's name and " SIF "; empty without an inspection
// number unless `Sempre`.
std::string LinhaProdutor(const Nota& N, bool Empresa9, bool Sempre = false);

// The ICMS summary rows, one a line after `Linha`; gives the line of the last row.
struct ColunasResumo {
    int natureza, base, observacao, imposto, aliquota;
    // The summary's heading, printed again with every row; a line of 0 prints none.
    Pos cabecalho = {};
};
int ResumoIcms(Nota& N, int Linha, const ColunasResumo& C);
// "code-NCM" of the note's fiscal classifications.
std::vector<std::string> Classificacoes(Nota& N);

// The amount of the note in capitals.
std::string Extenso(const Nota& N);

// The continuation of a long note over further forms: its carried amount, the carry texts and
// the asterisks of the boxes left empty, as data of each layout.
struct Asterisco {
    int linha, coluna;
    const char* texto;
};
// The first line from `Linha` that no asterisks take: where a carry-over line goes.
int LinhaSemAsteriscos(int Linha, const std::vector<Asterisco>& Asteriscos);
struct Continuacao {
    // The line above the first body line of every form, and the body lines a first form holds;
    // later forms hold one less after the brought-forward line.
    int linha_inicio, limite;
    int coluna_transportar;
    const char* texto_transportar;
    const char* mascara_transportar;
    int coluna_transporte;
    const char* texto_transporte;
    const char* mascara_transporte;
    std::vector<Asterisco> asteriscos;
    // The line above the brought-forward line of a later form; 0: the start line.
    int linha_continuacao = 0;
};

class Paginacao {
public:
    // `Cabecalho` prints the header of a new form; `Rodape` what the form's foot repeats.
    Paginacao(Nota& N, const Continuacao& C, std::function<void()> Cabecalho, std::function<void()> Rodape = {});
    // The line of the next body line, after a change of form when the form is full.
    int ProximaLinha();
    void Soma(double Valor) { transportado_ += platform::text::ToCents(Valor); }
    int Linha() const { return linha_; }
    int Formularios() const { return formularios_; }

private:
    // A full form carries its amount over, gets its boxes starred and the next form begins.
    void VerificaQuebraPagina();
    void PreencheAsteriscos();

    Nota& N_;
    const Continuacao& C_;
    std::function<void()> cabecalho_, rodape_;
    int linha_, contagem_ = 0, formularios_ = 1;
    std::int64_t transportado_ = 0;  // cents
};

// The form change of the layouts that count a note's rows against its forms: a full form of a
// note of more rows than a form holds carries its amount over and, while the counted forms last,
// goes on to the next; the line then advances and a carried amount is brought forward.
class QuebraContada {
public:
    // `Capacidade` item lines on a first form, one less once an amount was brought forward; the
    // lines of a new form follow `Continuacao`. `Deixa` prints what a form left behind carries,
    // `Abre` the header of the new one.
    QuebraContada(TRDprint& P, int Capacidade, int Continuacao, std::function<void()> Deixa,
                  std::function<void()> Abre);
    // The rows of the note counted before it prints, and the forms they fill; the first line.
    void Conta(int Linhas, int PrimeiraLinha);
    // A line on the form; a line that adds a row to the note too.
    void NaFolha() { ++na_folha_; }
    void LinhaAMais()
    {
        ++na_folha_;
        ++linhas_;
    }
    void Soma(double Valor) { transportado_ += platform::text::ToCents(Valor); }
    void Avanca(int Linhas) { linha_ += Linhas; }
    // A due change of form happens also once the forms counted from the rows are used up
    // (further description lines fill forms the count does not see); without it the
    // carried lines then repeat on the same form and the items run on below their area.
    void MudaAlemDaContagem() { alem_da_contagem_ = true; }
    int Linha() const { return linha_; }
    void VerificaQuebraPagina();

private:
    TRDprint& P_;
    int capacidade_, continuacao_;
    std::function<void()> deixa_, abre_;
    int linha_ = 0, na_folha_ = 0, linhas_ = 0, restantes_ = 0, trazido_ = 0;
    bool pendente_ = false, alem_da_contagem_ = false;
    std::int64_t transportado_ = 0;  // cents
};

}

// The export of a loose-invoice layout: the owner and the print component, on to the routine.
#define EXPORTACAO_NOTA_AVULSA(Nome, Rotina)                                        \
    EXPORTACAO_IMPRESSAO(DonoImpressora, Nome)                                      \
    {                                                                               \
        U_ImpressaoNotaAvulsa::FronteiraExportacao([&] { Rotina(Dono, Impressora); }); \
    }
