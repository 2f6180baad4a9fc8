#pragma once

#include "platform/db/Query.h"
#include "platform/print/RDprint.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The numbered loose-invoice form: each note takes the company's next form number under the
// sequence lock, committed before it prints, and runs over continuation forms with its item
// total carried; the layouts give the positions.
namespace U_ImpressaoNotaAvulsaFormulario {

using U_ImpressaoNotaAvulsa::Asterisco;
using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::Pos;
using U_ImpressaoNotaAvulsa::TRDprint;

inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = "DE TRANSPORTE ..... ";

// The variants of the header and items queries.
struct Consultas {
    // The "/*PRG #...*/" comment after the first keyword; empty for none.
    const char* etiqueta = "";
    // ENDERECO_CLIENTE of a note with rural property.
    const char* endereco_propriedade = "PROPRIEDADE_RURAL.ENDERECO";
    // The ISS of the items as VALOR_ISS.
    bool valor_iss = false;
    // The item's TIPO, and the items ordered by it.
    bool tipo_item = false;
    // The recipient's name after its entity code.
    bool nome_com_codigo = false;
    // The rural property of the cattle register: its address and number, and its producer
    // registration as INSCRICAO_CLIENTE, with the note's property id.
    bool propriedade_produtor = false;
    // The freight rate and the ICMS-ST base and value.
    bool substituicao = false;
};
std::string SqlCabecalho(const Consultas& C);
std::string SqlItens(const Consultas& C);

// The block that gives a note its form number: the note 'I' with the number and, when asked,
// the recipient's state as printed; its titles renumbered after it and the company's sequence
// raised to it (never lowered).
std::vector<std::string> LinhasNumeracao(const char* Etiqueta, bool ComUf);
// The next form number of the company under the lock, skipping a number ending in six zeros,
// written by the numbering block with the state `Uf` when one is given. A transaction the caller
// has open is neither committed nor rolled back here: the block undoes its own writes when it fails.
double NumeraNota(double Empresa, double Sequencial, const char* Etiqueta, bool PulaZeros = true,
                  const std::optional<std::string>& Uf = std::nullopt);

// A text of the header at a place; 0 as line places nothing.
struct PosCabecalho {
    Pos xx, descricao, cfop, nome, documento, emissao, endereco, bairro, cep, saida, cidade, fone, uf, inscricao, hora;
};

// A box of the foot: a header column as text, cleaned, as money or as weight, or a fixed text;
// a number in its own mask when it has one, right-aligned to the width when it has one.
struct Caixa {
    enum class Tipo { Texto, Limpo, Dinheiro, Peso, Fixo };
    int linha, coluna;
    const char* fonte;
    Tipo tipo;
    const char* mascara = nullptr;
    int largura = 0;
};

struct Parametros {
    int linhas = 66, colunas = 166;
    platform::print::DefaultPitch fonte = platform::print::S12cpp;
    std::optional<platform::print::LinesPerInch> lpp;
    // The page set on the component; otherwise it prints with the component's own, widened to
    // the lines and columns the form reaches where it is smaller.
    bool geometria = true;
    // The caller's print dialog confirmed before anything opens; the job in the preview.
    bool dialogo = false;
    bool preview = false;
    // The component's set-up dialog before printing.
    bool setup = true;
    // A next number ending in six zeros is skipped.
    bool pula_zeros = true;
    // The numbering writes the recipient's state (UF_CLIENTE) into the note.
    bool grava_uf = true;
    // The next number only read under the lock, whose transaction lasts until the printed mark
    // writes the number and commits; a failure before it writes nothing.
    bool numero_na_marcacao = false;
    // The job closed when a note fails.
    bool fecha_em_falha = false;
    // The header query opened before the page is set and the job opened.
    bool cabecalho_antes = false;
    // The printed mark also runs for a note printed before.
    bool marca_reimpressa = false;
    Consultas consultas;
    // N, L and W of the item area; the columns of the description and of the product observation.
    int capacidade, primeira_linha, largura_descricao, coluna_descricao, coluna_observacao;
    // The description's column and its pieces at most.
    const char* campo_descricao = "DESCRICAO";
    // The items query's parameter of the note.
    const char* parametro_itens = "SEQ_NOTA";
    int pecas_descricao = 5;
    // The first line of the four title slots, 0 for none; the left and right column groups.
    int linha_titulos = 0;
    std::array<int, 6> colunas_titulos{};
    Pos corpo;
    // The names, addresses and towns of the header passed through RemoveCaracteresEspeciais.
    bool limpa = false;
    PosCabecalho cabecalho;
    // The continuation header: the form number there, the whole header again or the short one.
    Pos numero_continuacao;
    bool cabecalho_inteiro_continuacao = false;
    std::vector<Caixa> caixas;
    std::vector<Asterisco> asteriscos;
    // The form number at the foot of a continued form; 0 as line for none.
    Pos rodape_numero;
    int coluna_transporte;
    const char* texto_transporte = kDeTransporte;
    // Lines left blank above the carry-over line; the first item line of a continuation form
    // (0: L); the current line moved on by every check of the form.
    int salto_transportar = 0;
    int linha_continuacao = 0;
    bool avanca_linha = false;
};

// One run of a layout over the notes of key 0.
class Formulario {
public:
    Formulario(Componente* Dono, TRDprint& P, const Parametros& Pa);
    virtual ~Formulario() = default;
    Formulario(const Formulario&) = delete;
    Formulario& operator=(const Formulario&) = delete;

    // The run: page, job and set-up (declined: the silent abort), then every note.
    void Executa();

protected:
    // The layout's own state of a note, started afresh.
    virtual void IniciaNota() {}
    virtual std::string ConsultaCabecalho() const;
    virtual std::string ConsultaItens() const;
    // The numbering condition of the layout; the form number of a note it does not number.
    virtual bool Numera() { return true; }
    virtual double NumeroProprio() { return Numero("NOTA_SAIDA"); }
    virtual void LinhaItem() = 0;
    // What the foot adds to the boxes of the table.
    virtual void Rodape() {}
    virtual void ObservacoesAdicionais() = 0;
    // One item of the item area; the lines it counts in the forecast; a further condition of a
    // change of form.
    virtual void Item();
    virtual int LinhasContadas() const;
    virtual bool QuebraAdicional() const { return false; }
    // After the continuation header and after the brought-forward line.
    virtual void NovoFormulario() {}
    virtual void AposTransporte() {}

    std::string Texto(const char* Campo) const;
    double Numero(const char* Campo) const;
    std::string Dinheiro(const char* Campo) const;
    std::string Limpo(const std::string& Texto) const;
    const platform::db::Query& ItemAtual() const { return *itens_; }
    double ValorItem(const char* Campo) const;

    // The frame's pieces that layouts reuse.
    void Descricao();
    void Observacao();
    // The product observation from the current line: up to 55 characters, then up to 100 more.
    void LinhasObservacao();
    // The additional observations from `Linha`: up to `Simples` characters as one plain line,
    // longer in four pieces of 42 in {comp12}.
    void Adicionais(Pos Onde, int Simples);
    // After a line of the item area is counted: a full form of a note forecast to need more than
    // one carries the running total over and, while forms are left, goes on to the next; a
    // carried total is then brought forward.
    void VerificaQuebraPagina();
    // The item columns of the grid of 94 columns: code, tax situation, unit, quantity, unit value,
    // total and ICMS rate.
    void ColunasGrade();
    void Caixas(const std::vector<Caixa>& Lista);

    Componente* dono_;
    TRDprint& P_;
    const Parametros& Pa_;
    std::unique_ptr<platform::db::Query> Q_, itens_;
    double numero_ = 0;
    // The carry state of a note: the forecast of item-area lines and the forms it gives, and the
    // transport mark (a carried total not yet brought forward).
    int linha_ = 0, linhas_formulario_ = 0, transporte_flag_ = 0;
    int linhas_contadas_ = 0, formularios_restantes_ = 0;
    bool transporte_ = false;
    std::int64_t total_ = 0;  // cents
    bool lote_ = false;
    std::string documento_;

    virtual void Cabecalho(bool Continuacao);
    virtual void Titulos();
    virtual void Corpo();
    virtual void MarcaImpressa();
    // The form number at the foot of a form the note goes on from.
    virtual void NumeroRodape();

private:
    void ImprimeNota();
    // The forecast of the item lines and the batch flag.
    void ContaLinhas();
};

}
