#include "printouts/U_Impressao_Nota_Avulsa_Pexadil.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"
#include "printouts/U_Impressao_Nota_Avulsa_Olvena.h"
#include "printouts/U_Impressao_Nota_Avulsa_Vastrop.h"

namespace U_Impressao_Nota_Avulsa_Pexadil {

using namespace U_ImpressaoNotaAvulsaFormulario;
using platform::print::comp17;
using Tipo = Caixa::Tipo;

namespace {

// The leading blank separates the address from the colon that ends the text before it. It must
// stay an array: sizeof on a pointer would give the pointer's size and break the length check
// below.
constexpr const char kDevolucao[] =
    " RUA DAS EMBALAGENS, 1500 - DISTRITO INDUSTRIAL - QUERENDAL/SP - AGENDAMENTO PELO TELEFONE (16)3303-6418";
// One is taken off for the terminating zero. The text has no accented letters, so its bytes and
// its characters are the same number.
static_assert(sizeof kDevolucao - 1 == 104, "the cut positions of the declaration rest on this length");

const Parametros kParametros = [] {
    Parametros p;
    p.consultas = {"/*PRG #6418*/", "PROPRIEDADE_RURAL.NOME||'-'||PROPRIEDADE_RURAL.ENDERECO "};
    p.capacidade = 13;
    p.primeira_linha = 22;
    p.largura_descricao = 36;
    p.coluna_descricao = 7;
    p.coluna_observacao = 7;
    p.linha_titulos = 17;
    p.colunas_titulos = {2, 17, 31, 50, 65, 78};
    p.corpo = {36, 7};
    p.cabecalho = {{2, 63},  {7, 1},   {7, 33},  {10, 2},  {10, 63}, {10, 86}, {12, 2}, {12, 48},
                   {12, 73}, {12, 86}, {14, 2},  {14, 45}, {14, 59}, {14, 63}, {}};
    p.numero_continuacao = {2, 86};
    p.caixas = {{42, 8, "BASE_ICMS", Tipo::Dinheiro},
                {42, 24, "IMPOSTO_ICMS", Tipo::Dinheiro},
                {42, 50, "0,00", Tipo::Fixo},
                {42, 70, "0,00", Tipo::Fixo},
                {42, 82, "TOTAL_PRODUTOS", Tipo::Dinheiro},
                {44, 8, "FRETE", Tipo::Dinheiro},
                {44, 24, "0,00", Tipo::Fixo},
                {44, 50, "DESPESAS_ACESSORIAS", Tipo::Dinheiro},
                {44, 70, "VALOR_TOTAL_IPI", Tipo::Dinheiro},
                {44, 82, "VALOR_TOTAL", Tipo::Dinheiro},
                {47, 4, "RAZAO_SOCIAL_TRANSPORTADORA", Tipo::Texto},
                {47, 58, "TIPO_FRETE", Tipo::Texto},
                {47, 60, "PLACA_VEICULO", Tipo::Texto},
                {47, 75, "CGC_TRANSPORTADORA", Tipo::Texto},
                {49, 4, "ENDERECO_TRANSPORTADORA", Tipo::Texto},
                {49, 48, "CIDADE_TRANSPORTADORA", Tipo::Texto},
                {49, 71, "UF_TRANSPORTADORA", Tipo::Texto},
                {49, 75, "INSCRICAO_ESTADUAL_TRANSP", Tipo::Texto},
                {51, 10, "QUANTIDADE_VOLUMES", Tipo::Texto},
                {51, 20, "ESPECIE_VOLUMES", Tipo::Texto},
                {51, 72, "PESO_BRUTO", Tipo::Peso},
                {51, 85, "PESO_LIQUIDO", Tipo::Peso}};
    const char* seis = "******";
    p.asteriscos = {{42, 8, seis},  {42, 24, seis}, {42, 50, seis}, {42, 70, seis}, {42, 82, seis},
                    {44, 8, seis},  {44, 24, seis}, {44, 50, seis}, {44, 70, seis}, {44, 82, seis},
                    {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
                    {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"},
                    {49, 75, "*********"},
                    {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"}};
    p.rodape_numero = {63, 5};
    p.coluna_transporte = 1;
    return p;
}();

class Pexadil : public Formulario {
public:
    using Formulario::Formulario;

private:
    // The negation matters: controlled forms get no number from this printout.
    bool Numera() override { return !U_ImpressaoNotaAvulsa::FormularioControlado(); }

    void LinhaItem() override { ColunasGrade(); }

    // The printer takes each line break of the declaration to the next line's margin: its pieces
    // stand on lines 54 to 60, the first at column 2 and the others, led by a blank, at column 1.
    void Declaracao()
    {
        // The split relies on each piece ending in CR LF. Text after the last CR LF would not be
        // printed, because the loop stops when no further break is found.
        const std::string declaracao = DeclaracaoEmbalagem();
        int linha = 54;
        // fim stops at the CR and the next piece starts two bytes later, past the LF. inicio is 0
        // for the first piece alone, which is how the column is chosen: the others carry a blank
        // in column 1, so their words line up with the first piece in column 2.
        for (std::size_t inicio = 0, fim; (fim = declaracao.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
            P_.ImpF(linha++, inicio == 0 ? 2 : 1, declaracao.substr(inicio, fim - inicio), {comp17});
    }

    void ObservacoesAdicionais() override
    {
        if (lote_)
            Declaracao();
        else
            Adicionais({54, 1}, 42);
    }
};

}

std::string DeclaracaoEmbalagem()
{
    const std::string texto = std::string("Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e "
                                          "acondicionado(s) para suportar ") +
                              "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor." +
                              "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:" +
                              kDevolucao;
    std::string declaracao;
    // inicio takes the values 1, 61, 121, 181, 241, 301 and 361, giving seven pieces, one for each
    // of the seven lines Declaracao fills. The last takes up to 40 characters, so the text may not
    // grow past 400 without losing its end; a further piece would also need a line of its own
    // below 60.
    for (int inicio = 1; inicio <= 361; inicio += 60)
        declaracao += (inicio > 1 ? " " : "") + KitImpressao::Copy(texto, inicio, inicio == 361 ? 40 : 60) + "\r\n";
    return declaracao;
}

void ImprimeNotaAvulsaPexadil(Componente* Dono, TRDprint* Impressora)
{
    // This has to come before the form's own printing, since the company decides which form is
    // used: 3 is paired with Olvena and 7 with Vastrop. The Pexadil object is built only once this
    // call has returned.
    U_ImpressaoNotaAvulsa::RepassaPorEmpresa(Dono, Impressora,
                                             {{kEmpresaOlvena, U_Impressao_Nota_Avulsa_Olvena::ImprimeNotaAvulsaOlvena},
                                              {kEmpresaVastrop, U_Impressao_Nota_Avulsa_Vastrop::ImprimeNotaAvulsaVastrop}});
    Pexadil(Dono, *Impressora, kParametros).Executa();
}

}

// Stands outside the namespace, so the function is named in full. The Olvena printout has no such
// line and is reached through the table above.
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_pexadil, U_Impressao_Nota_Avulsa_Pexadil::ImprimeNotaAvulsaPexadil)
