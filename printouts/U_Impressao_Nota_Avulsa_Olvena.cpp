/*
 * Prints one loose invoice that can mix products and services. Item splits the rows by TIPO:
 * products go down the grid through linha_, services go down their own area through servico_, and
 * each kind adds to its own sum in cents. The positions come from kParametros, and the work the
 * hooks here don't do is left to the base class Formulario. Rodape reads the sums Item has built,
 * so it must run after the rows; IniciaNota must run before them to clear what an earlier note
 * left.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Olvena.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

namespace U_Impressao_Nota_Avulsa_Olvena {

using namespace U_ImpressaoNotaAvulsaFormulario;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Utf8Length;
using Tipo = Caixa::Tipo;

namespace {

constexpr int kPrimeiroServico = 33;
constexpr int kUltimoServico = 37;
constexpr int kServicoContinuacao = 34;

// Built once by a lambda that is called on the spot, so the table can be const although it is
// filled field by field. The text pointers in it refer to string literals, which live as long as
// the program.
const Parametros kParametros = [] {
    Parametros p;
    p.consultas = {"", "PROPRIEDADE_RURAL.ENDERECO", true, true};
    p.capacidade = 8;
    p.primeira_linha = 21;
    p.largura_descricao = 36;
    p.coluna_descricao = 7;
    p.coluna_observacao = 7;
    p.linha_titulos = 16;
    p.colunas_titulos = {2, 17, 31, 50, 65, 78};
    p.corpo = {29, 7};
    p.limpa = true;
    p.cabecalho = {{1, 63},  {6, 1},   {6, 33},  {9, 2},   {9, 63},  {9, 85},  {11, 2}, {11, 48},
                   {11, 73}, {11, 85}, {13, 2},  {13, 45}, {13, 59}, {13, 63}, {13, 85}};
    p.numero_continuacao = {1, 86};
    p.caixas = {{41, 8, "BASE_ICMS", Tipo::Dinheiro},
                {41, 24, "IMPOSTO_ICMS", Tipo::Dinheiro},
                {41, 50, "0,00", Tipo::Fixo},
                {41, 70, "0,00", Tipo::Fixo},
                {43, 8, "FRETE", Tipo::Dinheiro},
                {43, 24, "0,00", Tipo::Fixo},
                {43, 50, "DESPESAS_ACESSORIAS", Tipo::Dinheiro},
                {43, 70, "VALOR_TOTAL_IPI", Tipo::Dinheiro},
                // The form's note-total box: the note's total, as the Pexadil form prints it.
                {43, 82, "VALOR_TOTAL", Tipo::Dinheiro},
                {46, 4, "RAZAO_SOCIAL_TRANSPORTADORA", Tipo::Limpo},
                {46, 58, "TIPO_FRETE", Tipo::Texto},
                {46, 60, "PLACA_VEICULO", Tipo::Texto},
                {46, 75, "CGC_TRANSPORTADORA", Tipo::Texto},
                {48, 4, "ENDERECO_TRANSPORTADORA", Tipo::Limpo},
                {48, 48, "CIDADE_TRANSPORTADORA", Tipo::Limpo},
                {48, 71, "UF_TRANSPORTADORA", Tipo::Texto},
                {48, 75, "INSCRICAO_ESTADUAL_TRANSP", Tipo::Texto},
                {50, 10, "QUANTIDADE_VOLUMES", Tipo::Texto},
                {50, 20, "ESPECIE_VOLUMES", Tipo::Texto},
                {50, 72, "PESO_BRUTO", Tipo::Peso},
                {50, 85, "PESO_LIQUIDO", Tipo::Peso}};
    const char* seis = "******";
    p.asteriscos = {{35, 82, "*****"}, {37, 82, "*****"},
                    {41, 8, seis},  {41, 24, seis}, {41, 50, seis}, {41, 70, seis}, {41, 82, seis},
                    {43, 8, seis},  {43, 24, seis}, {43, 50, seis}, {43, 70, seis}, {43, 82, seis},
                    {46, 4, "****************"}, {46, 58, "***"}, {46, 60, "********"}, {46, 75, "***"},
                    {48, 4, "****************"}, {48, 48, "****************"}, {48, 71, "***"},
                    {48, 75, "*********"},
                    {50, 10, "***"}, {50, 20, "*****"}, {50, 72, "*******"}, {50, 85, "*******"}};
    p.rodape_numero = {62, 5};
    p.coluna_transporte = 1;
    return p;
}();

class Olvena : public Formulario {
public:
    using Formulario::Formulario;

private:
    // Every row counts in total_, while produtos_ and servicos_ each take only their own TIPO.
    // linhas_formulario_ counts products alone, because services don't use grid lines; their area
    // is watched through servico_ instead.
    void Item() override
    {
        const std::string tipo = ItemAtual().FieldByName("TIPO").AsString();
        // Whole cents keep the sums exact: adding the amounts as floating point could drift by a
        // cent over many rows.
        const std::int64_t valor = platform::text::ToCents(ValorItem("VALOR_TOTAL"));
        const bool produto = tipo == "P";
        total_ += valor;
        if (produto) {
            ++linhas_formulario_;
            LinhaItem();
            Descricao();
            produtos_ += valor;
        } else if (tipo == "S") {
            Servico();
            servicos_ += valor;
        }
        // Without an observation, just the cursor of the row's own area moves on, so a service
        // never pushes the next product down and a product never moves the services.
        if (ItemAtual().FieldByName("OBSERVACAO").IsNull()) {
            ++(produto ? linha_ : servico_);
            return;
        }
        // The product's line is left before the observation is printed, so that the two don't
        // share it.
        if (produto)
            ++linha_;
        LinhasObservacao();
    }

    // A service's text in the area below the grid: whole up to 68 characters, otherwise cleaned
    // in three lines of 68, 68 and up to 200.
    void Servico()
    {
        // The line breaks are joined before measuring, and the length is taken in characters, not
        // bytes, so accented letters don't push a text over the limit of 68.
        const std::string texto = U_TALVO::JuntaLinhas(ItemAtual().FieldByName("DESCRICAO").AsString());
        if (Utf8Length(texto) <= 68) {
            P_.Imp(servico_, 2, texto);
            return;
        }
        // A cleaned text of 150 characters is cut into 1 to 68, 69 to 136 and 137 to 150. The
        // cursor moves before the second and third pieces but not after the last, because Item
        // makes the step to the next service.
        const std::string limpo = U_TALVO::RemoveCaracteresEspeciais(texto);
        P_.Imp(servico_, 2, KitImpressao::Copy(limpo, 1, 68));
        P_.Imp(++servico_, 2, KitImpressao::Copy(limpo, 69, 68));
        P_.Imp(++servico_, 2, KitImpressao::Copy(limpo, 137, 200));
    }

    void LinhaItem() override { ColunasGrade(); }

    void IniciaNota() override
    {
        servico_ = kPrimeiroServico;
        produtos_ = servicos_ = 0;
    }

    // An extra reason for a new form besides the grid's own capacity: the service area is used up.
    bool QuebraAdicional() const override { return servico_ > kUltimoServico; }
    void NovoFormulario() override { servico_ = kServicoContinuacao; }
    void AposTransporte() override { ++servico_; }

    void Rodape() override
    {
        P_.Imp(36, 82, Dinheiro("VALOR_ISS"));
        P_.Imp(38, 82, FormatFloat("###,###,##0.00", platform::text::FromCents(servicos_)));
        P_.Imp(41, 82, FormatFloat("###,###,##0.00", platform::text::FromCents(produtos_)));
        Retencoes();
    }

    void Retencoes()
    {
        Query q("Q_Retencoes", "Data_Base");
        // Grouping by description and rate merges the tax rows of a note: two rows of one tax at
        // the same rate, with 10.00 and 5.00, print as a single line of 15.00.
        q.SQL().AddStrings({"SELECT I.DESCRICAO, T.ALIQUOTA, SUM(T.IMPOSTO_DEBITADO) IMPOSTO_DEBITADO",
                            "FROM TALVO_FIS.TRIBUTACAO_SAIDA T, TALVO_FIS.TIPO_IMPOSTO I",
                            "WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA",
                            "AND T.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO",
                            "AND I.CODIGO_TIPO_IMPOSTO NOT IN (1,2,11)", "GROUP BY I.DESCRICAO, T.ALIQUOTA"});
        q.ParamByName("SEQUENCIAL_NOTA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        q.Open();
        q.First();
        if (q.Eof())
            return;
        P_.Imp(53, 2, kRetencao);
        for (int linha = 54; !q.Eof(); q.Next(), ++linha) {
            P_.Imp(linha, 2, q.FieldByName("DESCRICAO").AsString());
            P_.Imp(linha, 14, FormatFloat("##0.00%", q.FieldByName("ALIQUOTA").AsFloat()));
            P_.Imp(linha, 22, KitImpressao::AlinhaTextoDireita(
                                  FormatFloat("###,###,##0.00", q.FieldByName("IMPOSTO_DEBITADO").AsFloat()), 10));
        }
    }

    // Deliberately empty: on this form the lines from 53 down belong to the withheld taxes printed
    // by Retencoes.
    void ObservacoesAdicionais() override {}

    int servico_ = kPrimeiroServico;
    std::int64_t produtos_ = 0, servicos_ = 0;  // cents
};

}

// The form object lives for this one call, so no state passes to the next. Impressora is
// dereferenced at once and must not be null.
void ImprimeNotaAvulsaOlvena(Componente* Dono, TRDprint* Impressora) { Olvena(Dono, *Impressora, kParametros).Executa(); }

}
