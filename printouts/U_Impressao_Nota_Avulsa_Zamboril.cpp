/*
 * Prints loose notes of service items on the Zamboril form, replacing many steps of the shared
 * Formulario: both queries, the header, the titles, the item line, the foot and the marking of the
 * note. The base's Executa drives the run over the notes listed in a work table, and Item moves
 * linha_ and total_ along. Header and foot both show numero_, and on controlled forms
 * MarcaImpressa moves it on after the update, so a note has to be marked only once its forms are
 * printed.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Zamboril.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

namespace U_Impressao_Nota_Avulsa_Zamboril {

using namespace U_ImpressaoNotaAvulsaFormulario;
using platform::db::Query;
using platform::text::FormatFloat;
using Tipo = Caixa::Tipo;

namespace {

const Parametros kParametros = [] {
    Parametros p;
    p.colunas = 140;
    p.fonte = platform::print::S17cpp;
    p.lpp = platform::print::Seis;
    p.setup = false;
    p.fecha_em_falha = true;
    p.cabecalho_antes = true;
    p.capacidade = 14;
    p.primeira_linha = 21;
    p.linha_continuacao = 20;
    p.largura_descricao = 50;
    p.coluna_descricao = 10;
    // The name is the alias given in ConsultaItens, and parametro_itens below is the bind name
    // used there; a rename in the query has to be made here as well.
    p.campo_descricao = "NOME_PRODUTO";
    p.parametro_itens = "sequencial_nota";
    p.pecas_descricao = 4;
    p.coluna_observacao = 7;
    p.corpo = {36, 7};
    p.cabecalho = {{2, 90},   {7, 2},   {7, 47},  {10, 2},  {10, 90}, {10, 125}, {12, 2}, {12, 65},
                   {12, 104}, {12, 125}, {14, 2}, {},       {14, 84}, {14, 90},  {14, 126}};
    // A Fixo box carries its own text, so 0,00 is printed as it stands, while the other kinds name
    // an alias of ConsultaCabecalho. The widths keep the figures aligned at the right: 114 with 21
    // places and 126 with 9 both end in column 134.
    p.caixas = {{42, 10, "BASE_ICMS", Tipo::Dinheiro, nullptr, 15},
                {42, 35, "IMPOSTO_ICMS", Tipo::Dinheiro, nullptr, 15},
                {42, 72, "0,00", Tipo::Fixo},
                {42, 99, "0,00", Tipo::Fixo},
                {42, 114, "TOTAL_PRODUTOS", Tipo::Dinheiro, nullptr, 21},
                {44, 10, "FRETE", Tipo::Dinheiro, nullptr, 15},
                {44, 72, "0,00", Tipo::Fixo},
                {44, 91, "VALOR_IPI", Tipo::Dinheiro, nullptr, 12},
                {44, 114, "VALOR_TOTAL", Tipo::Dinheiro, nullptr, 21},
                {47, 2, "RAZAO_SOCIAL_TRANSPORTADORA", Tipo::Texto},
                {47, 81, "TIPO_FRETE", Tipo::Texto},
                {47, 85, "PLACA_VEICULO", Tipo::Texto},
                {47, 107, "CGC_TRANSPORTADORA", Tipo::Texto},
                {49, 2, "ENDERECO_TRANSPORTADORA", Tipo::Texto},
                {49, 64, "CIDADE_TRANSPORTADORA", Tipo::Texto},
                {49, 101, "UF_TRANSPORTADORA", Tipo::Texto},
                {49, 107, "INSCRICAO_ESTADUAL_TRANSP", Tipo::Texto},
                {51, 4, "QUANTIDADE_VOLUMES", Tipo::Texto},
                {51, 21, "ESPECIE_VOLUMES", Tipo::Texto},
                {51, 103, "PESO_BRUTO", Tipo::Peso, "#,##0.000", 9},
                {51, 126, "PESO_LIQUIDO", Tipo::Peso, "#,##0.000", 9}};
    const char* seis = "******";
    p.asteriscos = {{42, 14, seis}, {42, 40, seis}, {42, 63, seis}, {42, 93, seis}, {42, 123, seis},
                    {44, 14, seis}, {44, 40, seis}, {44, 63, seis}, {44, 93, seis}, {44, 123, seis},
                    {47, 6, "****************"}, {47, 82, "***"}, {47, 87, "********"}, {47, 102, "***"},
                    {47, 114, "********"},
                    {49, 6, "****************"}, {49, 65, "****************"}, {49, 102, "***"},
                    {49, 114, "*********"},
                    {51, 6, "***"}, {51, 28, "*****"}, {51, 103, "*******"}, {51, 127, "*******"}};
    // Rodape writes to this same position with literals of its own; a move has to be made in both
    // places.
    p.rodape_numero = {63, 124};
    p.coluna_transporte = 10;
    // Every printed note is updated, one printed before too.
    p.marca_reimpressa = true;
    p.texto_transporte = KitImpressao::kDeTransporte;
    p.salto_transportar = 1;
    return p;
}();

// The width counts the whole text, separators included: 1234.5 under the mask ###,###,##0.00 takes
// eight characters, which leaves six places before it at width 14.
std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return U_TALVO::AlinhaDireita(FormatFloat(Mascara, Valor), Largura);
}

class Zamboril : public Formulario {
public:
    using Formulario::Formulario;

private:
    std::string ConsultaCabecalho() const override
    {
        Query q;
        // The notes printed are those whose numbers stand in CLAUSULA_IN under key 0, so that
        // table has to be filled before this query is run. The (+) joins keep a note without a
        // carrier or a customer type, whereas one without an order category is dropped. Customers
        // of state EX get a blank tax id, registration, phone, postcode and state, and a freight
        // type other than C, null included, becomes 2.
        q.SQL().AddStrings(
            {"SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, ",
             "NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, ",
             "NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.OBSERVACOES_CORPO, ",
             "NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, ",
             "DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ",
             "NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.VALOR_IPI, ",
             "CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE, ",
             "CLIENTE.BAIRRO BAIRRO_CLIENTE, DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) CGC_CLIENTE, ",
             "DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
             "DECODE(CLIENTE.UF,'EX','',CLIENTE.FONE) FONE_CLIENTE, DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
             "CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.TIPO_PESSOA, DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, ",
             "CLIENTE.SUFRAMA, TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
             "(CASE WHEN (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN '' ELSE TRANSPORTADORA.RAZAO_SOCIAL END) "
             "RAZAO_SOCIAL_TRANSPORTADORA, ",
             "TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
             "TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
             "TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
             "TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
             "NOTA_SAIDA.PLACA_VEICULO, ",
             "TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, ",
             "TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO, ",
             "TALVO_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS, ",
             "TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ",
             "TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, ",
             "TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI, ",
             "CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA ",
             "FROM TALVO_MAT.NOTA_SAIDA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, TALVO_VEN.CATEGORIA_PEDIDO, ",
             "TALVO_FIN.TIPO_CLIENTE ",
             "WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA ",
             "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
             "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
             "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) ",
             "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"});
        return q.SQL().Text();
    }

    std::string ConsultaItens() const override
    {
        Query q;
        // Both halves of the union need the same 13 columns in the same order. The second half
        // gives 0 as its item id, which is how Item tells an observation from a service, and a
        // null product code, which Oracle sorts last, so the observations follow the coded items.
        // The product and classification joins are outer ones, so a service item without a
        // catalogue product still prints.
        q.SQL().AddStrings(
            {"SELECT V.* FROM ( ",
             "SELECT NULL OBSERVACAO, I.SEQUENCIAL_ITEM_NOTA_SERVICO ID_ITEM_SAIDA_PRODUTO, ",
             "I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO, ",
             "I.DESCRICAO NOME_PRODUTO, I.ICMS ALIQUOTA_ICMS, I.IPI ALIQUOTA_IPI, I.IPI_VALOR VALOR_IPI, ",
             "I.VALOR_TOTAL VALOR_TOTAL_PRODUTO, C.CODIGO_CLASSIFICACAO, I.CODIGO_PRODUTO ",
             "FROM TALVO_MAT.ITEM_NOTA_SERVICO I, TALVO_VEN.PRODUTO P, TALVO_FIS.CLASSIFICACAO_FISCAL C ",
             "WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
             "AND I.CODIGO_PRODUTO = P.CODIGO_PRODUTO (+) ",
             "AND P.ID_CLASSIFICACAO_FISCAL = C.ID_CLASSIFICACAO_FISCAL (+) ",
             "UNION ALL ",
             "SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO, 0, NULL, NULL, 0, 0, NULL, 0, 0, 0, 0, ",
             "to_number(null), NULL "});
        // The second SELECT has no FROM until this call adds it, so the call has to stay between
        // the column list and the closing bracket.
        U_ImpressaoNotaAvulsa::AdicionaFonteGrupoIcms(q.SQL());
        q.SQL().Add(") V ORDER BY V.CODIGO_PRODUTO");
        return q.SQL().Text();
    }

    // Free forms show the note's own number; controlled ones the run's running number.
    bool Numera() override { return false; }
    double NumeroProprio() override
    {
        return U_ImpressaoNotaAvulsa::FormularioControlado() ? numero_ : Numero("NOTA_SAIDA");
    }

    void Cabecalho(bool Continuacao) override
    {
        const PosCabecalho& C = Pa_.cabecalho;
        const auto coloca = [&](Pos Onde, const std::string& Valor) {
            if (!Valor.empty())
                P_.Imp(Onde.linha, Onde.coluna, Valor);
        };
        coloca(C.xx, "X");
        coloca({3, 124}, NumeroImpresso());
        // The flag changes only this line: a continuation form allows 30 characters of the
        // description, the first form 25.
        coloca(C.descricao, KitImpressao::Copy(Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, Continuacao ? 30 : 25));
        coloca(C.cfop, Texto("CODIGO_NATUREZA_OPERACAO"));
        coloca(C.nome, Texto("RAZAO_SOCIAL_CLIENTE"));
        coloca(C.documento, documento_);
        coloca(C.emissao, Texto("DATA_EMISSAO"));
        coloca(C.endereco, Texto("ENDERECO_CLIENTE"));
        coloca(C.bairro, Texto("BAIRRO_CLIENTE"));
        coloca(C.cep, Texto("CEP_CLIENTE"));
        coloca(C.saida, KitImpressao::Copy(Texto("DATA_SAIDA"), 1, 10));
        coloca(C.cidade, Texto("CIDADE_CLIENTE"));
        coloca(C.uf, Texto("UF_CLIENTE"));
        coloca(C.inscricao, Texto("INSCRICAO_ESTADUAL_CLIENTE"));
        // The clock is read for each header, so the forms of one note can show different times; nn
        // means minutes in this mask.
        coloca(C.hora, platform::text::FormatDateTime("hh:nn:ss", platform::text::Now()));
    }

    // Keeps the last six characters: 1234567 prints as 234567, while 123 stays 123, without
    // leading zeros.
    std::string NumeroImpresso() const { return platform::text::RightStr(platform::text::FloatToStr(numero_), 6); }

    // Two titles a line from line 17, in the order of their due dates' text.
    void Titulos() override
    {
        Query q("Q_Titulos", "Data_Base");
        // CONFIG_TALVO is joined without a condition and has to hold exactly one row; a second
        // would list every title twice. Its setting O picks the original due date, any other value
        // the current one.
        q.SQL().AddStrings(
            {"SELECT V.* FROM (",
             "SELECT COUNT(N.SEQUENCIAL_NOTA_SAIDA) OVER() TOTAL_TITULOS, T.NUMERO_TITULO, T.VALOR VALOR_PARCELA, ",
             "decode(C.impressao_vencimento_fat, 'O', TO_CHAR(T.DATA_VENCIMENTO_ORIGINAL), TO_CHAR(T.DATA_VENCIMENTO)) "
             "VENCIMENTO ",
             "FROM TALVO_MAT.NOTA_SAIDA N, TALVO_FIN.TITULO_RECEBER T, TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, ",
             "TALVO.CONFIG_TALVO C ",
             "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
             "AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA ",
             "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ",
             ") V ", "ORDER BY V.VENCIMENTO"});
        q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        q.Open();
        static constexpr int kColunas[2][3] = {{2, 24, 44}, {70, 89, 108}};
        int linha = 17, slot = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            if (++slot > 2) {
                slot = 1;
                ++linha;
            }
            const int* c = kColunas[slot - 1];
            P_.Imp(linha, c[0], q.FieldByName("NUMERO_TITULO").AsString());
            P_.Imp(linha, c[1], q.FieldByName("VENCIMENTO").AsString());
            P_.Imp(linha, c[2], Direita("###,###,##0.00", q.FieldByName("VALOR_PARCELA").AsFloat(), 21));
        }
    }

    void Item() override
    {
        // Counted before the kinds part, so an observation uses up form space just as an item
        // does.
        ++linhas_formulario_;
        if (ValorItem("ID_ITEM_SAIDA_PRODUTO") == 0) {
            Observacao();
            return;
        }
        // The running total is kept in whole cents, so that adding many items gathers no
        // floating-point error.
        total_ += platform::text::ToCents(ValorItem("VALOR_TOTAL_PRODUTO"));
        LinhaItem();
        Descricao();
        ++linha_;
    }

    void LinhaItem() override
    {
        const platform::db::Query& I = ItemAtual();
        // linha_ is left alone here; Item moves it on after the description, which belongs on the
        // same line: the code fills columns 1 to 8, the description starts at 10 with 50 places,
        // and the classification follows at 62.
        P_.Imp(linha_, 1, U_TALVO::AlinhaDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 8));
        P_.Imp(linha_, 62, I.FieldByName("CODIGO_CLASSIFICACAO").AsString());
        P_.Imp(linha_, 67, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P_.Imp(linha_, 74, I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString());
        P_.Imp(linha_, 84, Direita(",0.00", ValorItem("QUANTIDADE"), 6));
        P_.Imp(linha_, 95, Direita("#,##0.00####", ValorItem("VALOR_UNITARIO"), 12));
        P_.Imp(linha_, 115, Direita("###,###,##0.00", ValorItem("VALOR_TOTAL_PRODUTO"), 14));
        // The field itself is passed, not its number, because TextoAliquota has to tell null from
        // zero.
        P_.Imp(linha_, 132, U_TALVO::AlinhaDireita(TextoAliquota(I.FieldByName("ALIQUOTA_ICMS")), 5));
    }

    void Rodape() override { P_.Imp(63, 124, NumeroImpresso()); }

    // The empty body keeps the base's own version of this step from running, so these observations
    // stay off the form even though the header query selects them.
    void ObservacoesAdicionais() override {}

    void MarcaImpressa() override
    {
        const bool controlado = U_ImpressaoNotaAvulsa::FormularioControlado();
        Query q("Q_Atualiza", "Data_Base");
        q.SQL().Add("UPDATE TALVO_MAT.NOTA_SAIDA ");
        if (controlado) {
            q.SQL().Add("   SET SITUACAO = 'I' ,");
            q.SQL().Add("       SERIE = 'U' ");
        } else {
            q.SQL().Add("   SET SITUACAO = 'I' ");
        }
        q.SQL().Add(" WHERE SEQUENCIAL_NOTA_SAIDA = :1 ");
        q.ParamByName("1").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        q.ExecSQL();
        // The number moves on only after the update: an exception from ExecSQL leaves it as it
        // was. A note printed as 501 leaves 502 for the next.
        if (controlado)
            ++numero_;
    }
};

}

// Null takes the mask ##%, which shows no digit for zero, while a rate of 0 prints as 0% and one
// of 12 as 12%.
std::string TextoAliquota(const platform::db::Field& Aliquota)
{
    return Aliquota.IsNull() ? FormatFloat("##%", 0) : FormatFloat("0%", Aliquota.AsFloat());
}

void ImprimeNotaAvulsaZamboril(Componente* Dono, TRDprint* Impressora)
{
    Zamboril(Dono, *Impressora, kParametros).Executa();
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_zamboril, U_Impressao_Nota_Avulsa_Zamboril::ImprimeNotaAvulsaZamboril)
