#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <string>
#include <vector>

// Brisamar's return form: the order's billing description of each product, the returned notes'
// discounts and SUFRAMA registration as rows, and a return running over further forms with its
// amount carried and the closing boxes starred. Ostrabel's form is the same design with fewer
// elements.
namespace U_Impressao_Nota_Devolucao_Brisamar {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

enum class Ordem { PorCodigo, ComoVem };
std::string SqlItens(Ordem O);
std::string SqlObservacoesIcms();
// The pieces of 70 characters (at most three) of a text from `Linha`, the line moved past them.
void ImprimeTextoEmPartes(TRDprint& P, const std::string& Texto, int& Linha);

struct Lugar {
    int linha = 0, coluna = 0;
    platform::print::StyleSet estilo{};
};

// A run of `quantidade` asterisks on a line at each of its columns.
struct Estrelas {
    int linha, quantidade;
    std::vector<int> colunas;
};

struct Formulario {
    U_ImpressaoNotaDevolucao::Layout layout;
    int por_folha, linha_itens;
    U_ImpressaoNotaDevolucao::BlocoNotas notas;
    // The head and header block; a width of 0 prints the whole text.
    Lugar xx, numero, natureza, codigo_natureza, nome;
    int largura_nome;
    Lugar cliente, emissao, endereco;
    int largura_endereco;
    Lugar bairro;
    int largura_bairro;
    Lugar cep, entrada, cidade, fone, uf, inscricao;
    // The item columns; 0 for a column not on the form.
    int codigo, descricao, natureza_item, classificacao, situacao, unidade, quantidade_ou_peso, peso, quantidade,
        unitario, total, aliquota;
    platform::print::StyleSet estilo_item;
    // A product sold by weight shows its quantity after a shorter description.
    bool quantidade_na_descricao;
    // The closing blocks.
    Lugar base, icms, produtos, frete, despesas, ipi, total_nota;
    Lugar transportadora, tipo_frete, placa, cnpj, endereco_transp, cidade_transp, uf_transp, inscricao_transp;
    Lugar volumes, especie, bruto, liquido;
    Lugar folha;
    const char* prefixo_folha;
    const char* continua;
    // What a continued form voids; the authorization text with a line of 0 for none.
    Lugar autorizacao;
    std::vector<Estrelas> estrelas;
    // The foot: the customer's name and invoice total (a line of 0 for none) and the number.
    Lugar rodape_nome, rodape_total, rodape_numero;
    bool observacoes_icms;
};

// The layout's frame switches on a page of the form's, the print dialog asked first or not.
U_ImpressaoNotaDevolucao::Layout Base(const U_ImpressaoNotaAvulsa::Pagina& Pagina, bool Dialogo);
// Prints the returns of key 0 on the form `F`.
void Executa(Componente* Dono, TRDprint* Impressora, Formulario F);

void ImprimeNotaDevolucaoBrisamar(Componente* Dono, TRDprint* Impressora);

}
