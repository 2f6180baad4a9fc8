/*
 * Prints customer returns on a 66-line, 140-column form. ImprimeNotaDevolucaoZamborile fills a
 * Layout with the header query, the marking step and the printing step, and Executa runs it. The
 * printing step opens the items and gives them to Brovenza's ImprimeContinuado together with the
 * callbacks for header, item line, continued form, foot and closing. The callbacks share no state
 * beyond the return and the item query handed to them; what those lack is fetched by a query of
 * its own.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Zamborile.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"

namespace U_Impressao_Nota_Devolucao_Zamborile {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;
using U_Impressao_Nota_Devolucao_Brovenza::UltimosSeis;

namespace {

using U_Impressao_Nota_Devolucao_Brovenza::Valor;

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }

// Prints the boxes at the top of a form; `Continuacao` changes only how the CEP and the time are
// obtained.
void Cabecalho(Devolucao& D, bool Continuacao)
{
    TRDprint& P = D.P;
    const std::string cep = D.Texto("CEP_CLIENTE");
    P.Imp(2, 109, "X");
    P.Imp(3, 124, UltimosSeis(D.numero));
    P.Imp(7, 2, KitImpressao::Copy(D.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    P.Imp(7, 47, D.Texto("CODIGO_NATUREZA_OPERACAO"));
    P.Imp(10, 2, D.Texto("RAZAO_SOCIAL_CLIENTE"));
    P.Imp(10, 90, D.NumeroCliente());
    P.Imp(10, 125, D.Texto("DATA_EMISSAO"));
    P.Imp(12, 2, D.Texto("ENDERECO_CLIENTE"));
    P.Imp(12, 65, D.Texto("BAIRRO_CLIENTE"));
    // A continued form cuts the CEP into five and three characters, so 12345678 comes out as
    // 12345-678; the first form prints the field as it stands.
    P.Imp(12, 104, Continuacao ? KitImpressao::Copy(cep, 1, 5) + "-" + KitImpressao::Copy(cep, 6, 3) : cep);
    P.Imp(12, 125, KitImpressao::Copy(D.Texto("DATA_ENTRADA"), 1, 10));
    P.Imp(14, 2, D.Texto("CIDADE_CLIENTE"));
    P.Imp(14, 84, D.Texto("UF_CLIENTE"));
    P.Imp(14, 90, D.Texto("INSCRICAO_ESTADUAL_CLIENTE"));
    // The first form takes the time from the server's clock, while a continued one takes what
    // follows the ten date characters of DATA_ENTRADA, so the two can show different times.
    P.Imp(14, 126, Continuacao ? KitImpressao::Copy(D.Texto("DATA_ENTRADA"), 11, 20)
                               : platform::text::FormatDateTime("hh:nn:ss", U_TALVO::DataHoraServidor()));
}

void Item(Devolucao& D, const Query& I, int L)
{
    TRDprint& P = D.P;
    const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
    const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    P.Imp(L, 1, Direita(texto("CODIGO_PRODUTO"), 8));
    P.Imp(L, 10, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 50));
    P.Imp(L, 62, texto("CODIGO_CLASSIFICACAO"));
    P.Imp(L, 67, texto("CODIGO_SITUACAO_TRIBUTARIA"));
    P.Imp(L, 74, texto("CODIGO_UNIDADE_MEDIDA"));
    // The mask keeps three decimals and adds a fourth only when there is one: 2.5 gets three
    // decimals and 2.1234 keeps its four.
    P.Imp(L, 84, Direita(FormatFloat("##0.000#", valor("QUANTIDADE")), 10));
    P.Imp(L, 95, Direita(FormatFloat("###,###,##0.00", valor("VALOR_UNITARIO")), 10));
    P.Imp(L, 115, Direita(FormatFloat("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO")), 11));
    P.Imp(L, 132, U_Impressao_Nota_Devolucao_Brovenza::Taxa(I.FieldByName("ALIQUOTA_ICMS"), "###%", 5));
}

void Continuacao(Devolucao& D)
{
    TRDprint& P = D.P;
    for (int linha : {42, 44})
        for (int coluna : {14, 40, 63, 93, 123}) P.Imp(linha, coluna, "******");
    const U_ImpressaoNotaAvulsa::Asterisco outros[] = {
        {47, 6, "****************"}, {47, 82, "***"}, {47, 87, "********"}, {47, 102, "***"}, {47, 114, "********"},
        {49, 6, "****************"}, {49, 65, "****************"}, {49, 102, "***"}, {49, 114, "*********"},
        {51, 6, "***"}, {51, 28, "*****"}, {51, 103, "*******"}, {51, 127, "*******"}};
    for (const auto& a : outros) P.Imp(a.linha, a.coluna, a.texto);
}

void Rodape(Devolucao& D, bool Continua) { D.P.Imp(Continua ? 63 : 62, 124, UltimosSeis(D.numero)); }


// The returned invoices, only while the fiscal classifications have a row.
void NotasDevolvidasZamborile(Devolucao& D)
{
    Query classificacao("Q_Classificacao", "Data_Base");
    classificacao.SQL().AddStrings(
        {"SELECT CODIGO_CLASSIFICACAO,", "CODIGO_NCM DESCRICAO", "FROM TALVO_FIS.CLASSIFICACAO_FISCAL "});
    classificacao.Open();
    Query notas("Q_NotasDevolvidas", "Data_Base");
    notas.SQL().AddStrings({" SELECT NS.NOTA_SAIDA, NS.DATA_EMISSAO  ", " FROM TALVO_MAT.NOTA_SAIDA NS, ",
                            " TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
                            " WHERE DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
                            " AND NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA "});
    notas.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    notas.Open();
    // Both queries have to give a row. The classification one is opened for this test alone, and
    // none of its columns is read.
    if (classificacao.Eof() || notas.Eof())
        return;
    D.P.Imp(53, 23, kReferente);
    for (int linha = 54; linha <= 57 && !notas.Eof(); ++linha, notas.Next())
        D.P.Imp(linha, 23, "NOTA FISCAL Nro. " + notas.FieldByName("NOTA_SAIDA").AsString() + " EMITIDA EM: " +
                               notas.FieldByName("DATA_EMISSAO").AsString());
}

// Fills the lower part of the last form: observations, totals, carrier and weights come from the
// return's own fields, the volumes and the returned invoices from queries run on the way.
void Fechamento(Devolucao& D)
{
    TRDprint& P = D.P;
    const std::string observacao = U_TALVO::JuntaLinhas(D.Texto("OBSERVACAO"));
    for (int i = 0; i < 3; ++i) P.Imp(36 + i, 30, KitImpressao::Copy(observacao, 1 + 80 * i, 80));
    const auto peso = [&D](const char* Campo) { return Direita(FormatFloat("#,##0.000", D.Numero(Campo)), 9); };
    P.Imp(42, 10, Valor(D, "BASE_ICMS", 15));
    P.Imp(42, 35, Valor(D, "IMPOSTO_ICMS", 15));
    // A fixed zero, as in the next box and in the one at 44, 72; no field is read for them.
    P.Imp(42, 72, "0,00");
    P.Imp(42, 99, "0,00");
    P.Imp(42, 114, Valor(D, "TOTAL_PRODUTOS", 21));
    P.Imp(44, 10, Valor(D, "FRETE", 15));
    P.Imp(44, 72, "0,00");
    P.Imp(44, 91, Valor(D, "VALOR_TOTAL_IPI", 15));
    P.Imp(44, 114, Valor(D, "VALOR_TOTAL", 21));
    P.Imp(47, 2, D.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    P.Imp(47, 81, D.Texto("TIPO_FRETE"));
    P.Imp(47, 85, D.Texto("PLACA_VEICULO"));
    P.Imp(47, 107, D.Texto("CGC_TRANSPORTADORA"));
    P.Imp(49, 2, D.Texto("ENDERECO_TRANSPORTADORA"));
    P.Imp(49, 64, D.Texto("CIDADE_TRANSPORTADORA"));
    P.Imp(49, 101, D.Texto("UF_TRANSPORTADORA"));
    P.Imp(49, 107, D.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    P.Imp(51, 4, Volumes(D));
    P.Imp(51, 21, D.Texto("ESPECIE_VOLUMES"));
    P.Imp(51, 103, peso("PESO_BRUTO"));
    P.Imp(51, 126, peso("PESO_LIQUIDO"));
    NotasDevolvidasZamborile(D);
}

// The plain mark, no number and no sequence written; a cancelled entry invoice stays unmarked.
void Marca(Devolucao& D)
{
    if (D.Texto("SITUACAO") == "C")
        return;
    Query q("Q_MarcaDevolucao", "Data_Base");
    q.SQL().AddStrings({"UPDATE talvo_ven.devolucao_cliente ", "   SET situacao = 'I' ",
                        " WHERE id_devolucao_cliente = :id_devolucao_cliente "});
    q.ParamByName("id_devolucao_cliente").SetAsFloat(D.Id());
    q.ExecSQL();
}

}

std::string Volumes(const Devolucao& D)
{
    Query q("Q_Volumes", "Data_Base");
    q.SQL().AddStrings({" SELECT SUM(ns.quantidade_volumes) volumes ", " FROM talvo_mat.nota_saida ns, ",
                        "      talvo_ven.devolucao_cliente_nota dcn ",
                        " WHERE dcn.id_devolucao_cliente = :id_devolucao_cliente ",
                        " AND ns.sequencial_nota_saida =  dcn.sequencial_nota_saida "});
    q.ParamByName("id_devolucao_cliente").SetAsFloat(D.Id());
    q.Open();
    // SUM without GROUP BY gives one row even when no invoice matches, and volumes is then null in
    // it.
    return q.Eof() ? std::string() : q.FieldByName("volumes").AsString();
}

void ImprimeNotaDevolucaoZamborile(Componente* Dono, TRDprint* Impressora)
{
    Layout l;
    l.sql_cabecalho = [](bool Propriedade) { return U_Impressao_Nota_Devolucao_Brovenza::SqlCabecalhoBrovenza(true, Propriedade); };
    l.pagina = {66, 140, Seis, S12cpp};
    l.setup = false;
    l.marca = Marca;
    // The item query is local to this step, so it stays open for as long as ImprimeContinuado
    // walks through it. The callbacks bind by position, so their order in the list matters.
    l.imprime = [](Devolucao& D) {
        Query itens("Q_ItensDevolucao", "Data_Base");
        itens.SQL().SetText(U_Impressao_Nota_Devolucao_Brovenza::SqlItensBrovenza(U_Impressao_Nota_Devolucao_Brovenza::Itens::Zamborile));
        itens.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
        itens.Open();
        U_Impressao_Nota_Devolucao_Brovenza::ImprimeContinuado(D, itens,
                                                   {20, 18, 18, false, 10, 28, 15, Cabecalho, Item, Continuacao,
                                                    Rodape, Fechamento});
    };
    Executa(Dono, *Impressora, l);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_zamborile, U_Impressao_Nota_Devolucao_Zamborile::ImprimeNotaDevolucaoZamborile)
