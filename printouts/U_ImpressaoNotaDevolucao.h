#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The frame every return-invoice layout runs in: the returns of key 0, the rural property in
// place of the customer's address, the items with the returned notes' discounts, the item limit
// and the marking of a printed return under its entry invoice's number.
namespace U_ImpressaoNotaDevolucao {

using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::Pos;
using U_ImpressaoNotaAvulsa::TRDprint;

inline constexpr const char* kItensDemais = U_ImpressaoNotaAvulsa::kItensDemais;
inline constexpr const char* kNotaNaoEncontrada = "Nota Fiscal não encontrada para impressão.";
inline constexpr const char* kTituloAdvertencia = ".:: Advertência ::.";
inline constexpr const char* kReferente = "ENTRADA DEVOLUCAO REFERENTE A:";
inline constexpr int kLimiteItens = 20;

// The statements' switches the layouts vary.
struct Consulta {
    // The "/*PRG#...*/" tag after each statement's first keyword; empty for none.
    const char* etiqueta = "";
    // The ICMS-ST columns of the header.
    bool substituicao = true;
    // The entry time and the return's note type in the header.
    bool hora_tipo = true;
    // The return's own observation (as OBSERVACOES) in place of the entry invoice's.
    bool observacao_devolucao = false;
    // The carrier's person type (TIPO_PESSOA_TRANSP) from its entity.
    bool entidade_transportadora = false;
    // The items by description with their count (QTD_ITENS), discounts among the products.
    bool itens_por_descricao = false;
    // The returned notes' body observations as item rows of up to 130 characters.
    bool observacoes_corpo = false;
    // The group's observation dropped under the decree's regime for a customer outside it, and the
    // items' IPI value and rate.
    bool ipi_decreto = false;
    // The entry invoice's tables first, and no volume count (QUANTIDADE_VOLUMES 0).
    bool tabelas_entrada = false;
    // The end of the customer's SUFRAMA registration after it.
    bool validade_suframa = false;
    // Which lines of the mark block carry the tag: BEGIN, the return's UPDATE, the counter's UPDATE.
    bool etiqueta_inicio = true, etiqueta_devolucao = false, etiqueta_sequencia = false;
};

std::string SqlNotasDevolvidas(const char* Etiqueta);
std::string SqlPropriedade(const char* Etiqueta);
// `Propriedade`: the property's six values are bound as :P_ENDERECO ... :P_UF.
std::string SqlCabecalho(const Consulta& C, bool Propriedade);
std::string SqlItens(const Consulta& C);
// The returned products alone, every column of the return item with the product's.
std::string SqlItensProdutos();
// The product branch's tables, `MaisTabelas` (", T1, T2") after them, and its conditions.
std::vector<std::string> FonteProduto(const std::string& MaisTabelas = "");
std::string SqlEmpresa(const char* Etiqueta);
std::vector<std::string> LinhasMarcacao(const Consulta& C);

struct Layout;

// One return being printed.
struct Devolucao {
    Componente* dono;
    TRDprint& P;
    platform::db::Query& Q;
    const Layout& L;
    double numero = 0;

    std::string Texto(const char* Campo) const { return Q.FieldByName(Campo).AsString(); }
    double Numero(const char* Campo) const { return Q.FieldByName(Campo).AsFloat(); }
    double Id() const { return Numero("ID_DEVOLUCAO_CLIENTE"); }
    // The form number under "000000".
    std::string NumeroTexto() const;
    // The customer number cut into its CNPJ or CPF pattern.
    std::string NumeroCliente() const;
    // The return as the loose kit's note, for its shared blocks.
    U_ImpressaoNotaAvulsa::Nota ComoNota() const;
};

struct Layout {
    Consulta consulta;
    U_ImpressaoNotaAvulsa::Pagina pagina;
    std::function<void(Devolucao&)> imprime;
    // The caller's print dialog is asked first: unconfirmed, nothing happens.
    bool dialogo = false;
    // The component's printer set-up before the job, and whether a declined one ends the call.
    bool setup = true;
    bool setup_exigido = false;
    // A return already printed prints under its stored number and is not marked again.
    bool reimprime_numero_gravado = false;
    // Where a return not yet printed takes its form number from: the entry invoice, or the
    // company's next number drawn under the lock in the transaction that marks it (always, or
    // unless the configuration controls the forms).
    enum class Numeracao { NotaEntrada, Sequencia, SequenciaSemControle } numeracao = Numeracao::NotaEntrada;
    // A drawn number ending in six zeros is skipped.
    bool seis_digitos = false;
    // A header statement of the layout's own in place of the frame's, told whether the owner's
    // rural property has a row (its values then bound as in the frame's).
    std::function<std::string(bool Propriedade)> sql_cabecalho;
    // The owner's rural property is read at all.
    bool propriedade = true;
    // The situation that holds the marking back: the return's, printed or cancelled (the
    // frame's); its entry invoice's, printed or cancelled; its entry invoice's, printed; or
    // either, the return's or its entry invoice's, printed or cancelled.
    enum class Marcacao { Devolucao, NotaEntrada, NotaEntradaImpressa, DevolucaoENotaEntrada } marcacao =
        Marcacao::Devolucao;
    // A number is drawn from the sequence unless the entry invoice, not the return, is printed.
    bool numera_pela_entrada = false;
    // The layout's own marking of a printed return, in place of the frame's.
    std::function<void(Devolucao&)> marca;
    // The form number of a return not yet printed; none gives the entry invoice's number.
    std::function<std::optional<double>(Devolucao&)> numero_formulario;
};

// The mark-as-printed block: the return 'I' under its form number, the company's counter raised
// to it under the lock, committed.
void Marca(Devolucao& D);

// Runs a layout over the returns of key 0. A return that fails, or stops at the item limit,
// leaves none of its pages in the job, which is closed with the returns before it; a declined
// print dialog or printer set-up ends the run with nothing printed or written.
void Executa(Componente* Dono, TRDprint& P, const Layout& L);

// The company of the caller's current return; 0 when it refers to no outgoing invoice.
int EmpresaDevolucaoAtual(Componente* Dono, const char* Etiqueta);

std::string AlinhaTextoDireita(const std::string& Texto, int Largura);

// Prints a text of carriage-return pieces one a line from `Linha`; gives the line of the last.
// `Proxima`, when given, turns the line of each piece after the first into the line it prints on.
int ImprimeTextoLinhas(TRDprint& P, const std::string& Texto, int Linha, int Coluna,
                       const std::function<int(int)>& Proxima = {});

// The items of the return, open on the first row.
std::unique_ptr<platform::db::Query> AbreItens(Devolucao& D);

// Where a single-sheet form puts a return's values.
struct PosCabecalho {
    Pos xx, numero, natureza;
    platform::print::StyleSet estilo_natureza;
    Pos codigo_natureza, nome, cliente, emissao, endereco, bairro, cep, entrada, cidade, fone, uf, inscricao, hora;
};
// A product row's columns; a column of 0 is not on the form.
struct ColunasItem {
    int codigo, descricao, quantidade, classificacao, situacao, unidade, peso, unitario, total, aliquota;
};
struct BlocoNotas {
    int linha, ultima, coluna;
};
struct FolhaUnica {
    PosCabecalho cabecalho;
    int linha_itens;  // the line above the first item
    ColunasItem item;
    int coluna_total_desconto;
    int coluna_texto_linhas;
    int coluna_observacao, largura_observacao;
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    BlocoNotas notas;
    // The form number again at the foot; a line of 0 for none.
    Pos segundo_numero;
    // What the form prints after the returned notes (a second copy of the items); may be empty.
    std::function<void(Devolucao&)> depois;
    int limite = kLimiteItens;
    const char* mascara_codigo = "#######";
    int largura_codigo = 7;
    // A discount's description where it is not under the products'; 0 under them.
    int coluna_descricao_desconto = 0;
};
void ImprimeFolhaUnica(Devolucao& D, const FolhaUnica& F);
// Runs a single-sheet form of `Linhas` by `Colunas` at eight lines an inch and 20 cpp.
void ExecutaFolhaUnica(Componente* Dono, TRDprint& P, const Consulta& C, int Linhas, int Colunas, const FolhaUnica& F);

// The head, the header block of the form.
void Cabecalho(Devolucao& D, const PosCabecalho& C);
// The returned notes from the block's line, one a line up to its last; none for a line of 0.
// Gives the line after the last one printed, the block's line when none is.
int NotasDevolvidas(Devolucao& D, const BlocoNotas& B);

}

// The export of a return layout: the owner and the print component, on to the routine.
#define EXPORTACAO_NOTA_DEVOLUCAO(Nome, Rotina) EXPORTACAO_NOTA_AVULSA(Nome, Rotina)
