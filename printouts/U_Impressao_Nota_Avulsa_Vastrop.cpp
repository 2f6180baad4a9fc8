/*
 * Prints the loose notes of the Vastrop form by giving the shared Formulario a table of positions
 * and replacing three of its steps. The base's Executa drives the run, and the overrides add the
 * item's figures, the tax line at the foot and the additional observations, reading the current
 * note and item through the base. The positions are built once, at start-up, and stay constant.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Vastrop.h"

#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

namespace U_Impressao_Nota_Avulsa_Vastrop {

using namespace U_ImpressaoNotaAvulsaFormulario;
using platform::db::Query;
using platform::text::FormatFloat;
using Tipo = Caixa::Tipo;

namespace {

const Parametros kParametros = [] {
    Parametros p;
    p.consultas = {"", "PROPRIEDADE_RURAL.ENDERECO"};
    p.capacidade = 19;
    p.primeira_linha = 18;
    p.largura_descricao = 40;
    p.coluna_descricao = 14;
    p.coluna_observacao = 5;
    p.corpo = {38, 5};
    p.limpa = true;
    p.cabecalho = {{},       {8, 2},   {8, 30},  {11, 2},  {11, 62}, {11, 85}, {13, 2}, {13, 53},
                   {13, 71}, {13, 85}, {15, 2},  {15, 39}, {15, 58}, {15, 63}, {15, 86}};
    p.cabecalho_inteiro_continuacao = true;
    p.caixas = {{43, 75, "VALOR_TOTAL", Tipo::Dinheiro},
                {46, 2, "RAZAO_SOCIAL_TRANSPORTADORA", Tipo::Limpo},
                {46, 56, "TIPO_FRETE", Tipo::Texto},
                {46, 59, "PLACA_VEICULO", Tipo::Texto},
                {46, 77, "CGC_TRANSPORTADORA", Tipo::Texto},
                {48, 2, "ENDERECO_TRANSPORTADORA", Tipo::Limpo},
                {48, 50, "CIDADE_TRANSPORTADORA", Tipo::Limpo},
                {48, 73, "UF_TRANSPORTADORA", Tipo::Texto},
                {48, 77, "INSCRICAO_ESTADUAL_TRANSP", Tipo::Texto},
                {50, 6, "QUANTIDADE_VOLUMES", Tipo::Texto},
                {50, 15, "ESPECIE_VOLUMES", Tipo::Texto},
                {50, 71, "PESO_BRUTO", Tipo::Peso},
                {50, 86, "PESO_LIQUIDO", Tipo::Peso}};
    const char* quarenta = "****************************************";
    // The starred rows 43, 46, 48 and 50 are those of the boxes above, so a row that moves has to
    // move in both tables.
    p.asteriscos = {{43, 2, "**********"}, {43, 19, "**********"}, {43, 72, "*******************"},
                    {46, 2, quarenta},     {46, 56, "*"},          {46, 59, "**********"},
                    {46, 76, "************"},
                    {48, 2, quarenta},     {48, 50, "*********************"}, {48, 73, "**"},
                    {48, 76, "*************"},
                    {50, 2, "*******"},    {50, 12, "*******"},    {50, 70, "**********"}, {50, 85, "**********"}};
    p.coluna_transporte = 28;
    return p;
}();

class Vastrop : public Formulario {
public:
    using Formulario::Formulario;

private:
    void LinhaItem() override
    {
        // Right alignment fixes where a figure ends: the total starts in column 81 with ten
        // places, so its last digit stands in column 90.
        const auto direita = [&](const char* Mascara, const char* Campo, int Largura) {
            return KitImpressao::AlinhaTextoDireita(FormatFloat(Mascara, ValorItem(Campo)), Largura);
        };
        P_.Imp(linha_, 57, direita("00#.###", "QUANTIDADE", 7));
        P_.Imp(linha_, 69, direita("###,##0.0000", "VALOR_UNITARIO", 8));
        P_.Imp(linha_, 81, direita("###,###,##0.00", "VALOR_TOTAL", 10));
    }

    // The tax line: the note's tax row of type 11, zero without one.
    void Rodape() override
    {
        Query imposto("Q_Imposto", "Data_Base");
        imposto.SQL().AddStrings({"SELECT ts.base_calculo,", "      ts.imposto_debitado", " FROM talvo_fis.tributacao_saida ts",
                                  "WHERE ts.sequencial_nota_saida = :sequencial_nota_saida",
                                  "  AND ts.codigo_tipo_imposto = 11"});
        imposto.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        imposto.Open();
        // Only the first row is read; tem guards both fields, as an empty result has no row to
        // read them from.
        const bool tem = !imposto.Eof();
        const auto valor = [&](const char* Campo) { return tem ? imposto.FieldByName(Campo).AsFloat() : 0.0; };
        P_.Imp(43, 6, FormatFloat("###,###,##0.00", valor("base_calculo")));
        P_.Imp(43, 21, FormatFloat("###,###,##0.00", valor("imposto_debitado")));
    }

    void ObservacoesAdicionais() override
    {
        if (!lote_)
            Adicionais({52, 2}, 41);
    }
};

}

// The form object lives for this one call. Impressora is dereferenced at once, so it must not be
// null.
void ImprimeNotaAvulsaVastrop(Componente* Dono, TRDprint* Impressora) { Vastrop(Dono, *Impressora, kParametros).Executa(); }

}
