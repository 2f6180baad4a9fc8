#include "printouts/U_Impressao_Nota_Devolucao_Brisamar.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace U_Impressao_Nota_Devolucao_Brisamar {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// The text rows' columns: all null but the description, the total and the last four.
std::string TextoNulo(const std::string& Total, const std::string& Descricao)
{
    // The 23 columns have to match those of the product SELECT one for one. The total falls tenth
    // and the description twelfth; the null between them is the product code, by which Item knows
    // a text row.
    return "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, " + Total + ", NULL, " + Descricao +
           ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0 ";
}

void Acrescenta(Query& Q, std::initializer_list<std::string> Linhas)
{
    for (const std::string& l : Linhas) Q.SQL().Add(l);
}

}

std::string SqlItens(Ordem O)
{
    // Goods billed by the kilo are priced on weight, others on count. The order item's billing
    // unit decides, and where it is null the product's own unit does: 3 pieces weighing 12.5 kg at
    // 2.00 come to 25.00 under KG and to 6.00 under any other unit.
    const char* total = "DEVOLUCAO_CLIENTE_ITEM.PESO * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO";
    const char* quantidade = "DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO";
    Query q;
    // DISTINCT drops rows the joins repeat, but the item id in the first column keeps two separate
    // items apart. The operation code is the reverse one, since goods come back, with a decimal
    // only where it has one: 1202 gives 1202 and 1202.1 keeps its .1.
    Acrescenta(q,
        {"SELECT DISTINCT DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_ITEM, DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_NOTA, ",
         "DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO, DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE, DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO, ",
         "DEVOLUCAO_CLIENTE_ITEM.CODIGO_ALMOXARIFADO, DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_CONTA_CORRENTE, ",
         "DEVOLUCAO_CLIENTE_ITEM.PESO, DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_CONTA_CORRENTE_CANC, ",
         std::string("DECODE(ITEM_PEDIDO.UNIDADE_MEDIDA_FATURAMENTO, NULL, DECODE(PRODUTO.CODIGO_UNIDADE_MEDIDA, 'KG', ") +
             total + ", " + quantidade + "), 'KG', " + total + ", " + quantidade + ") VALOR_TOTAL_PRODUTO, ",
         "PRODUTO.CODIGO_PRODUTO, NVL(ITEM_PEDIDO.DESCRICAO_FATURAMENTO, PRODUTO.DESCRICAO_FATURAMENTO) DESCRICAO_PRODUTO, ",
         "NVL(ITEM_SAIDA_PRODUTO.CODIGO_UNIDADE_MEDIDA, PRODUTO.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, ",
         "DECODE(TRUNC(MOD(NA.CODIGO_NATUREZA_REVERSA, 1), 1), 0, TO_CHAR(NA.CODIGO_NATUREZA_REVERSA,'9999'), "
         "TO_CHAR(NA.CODIGO_NATUREZA_REVERSA,'9999.9')) CODIGO_NATUREZA_OPERACAO, ",
         "CF.CODIGO_CLASSIFICACAO CLASSIFICACAO_FISCAL, DEVOLUCAO_CLIENTE_NOTA.SEQUENCIAL_NOTA_SAIDA, ",
         "ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ITEM_GRUPO_ICMS.OBSERVACAO, PRODUTO.EMBALAGEM, ",
         "ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, NOTA_SAIDA.NOTA_SAIDA, 0 VALOR_DESCONTO "});
    // FonteProduto supplies the FROM and an open WHERE: the extra tables passed in begin with a
    // comma, and the conditions below go on with AND.
    for (const std::string& linha :
         FonteProduto(", TALVO_VEN.ITEM_PEDIDO, TALVO_MAT.NATUREZA_OPERACAO NA, TALVO_FIS.CLASSIFICACAO_FISCAL CF"))
        q.SQL().Add(linha);
    // Two kinds of text row follow the products: one for each discount of a returned note other
    // than type ES, with its amount, and the customer's Suframa code, without one, when it was
    // still valid on the note's issue date and the order category asks for the check.
    Acrescenta(q,
        {"AND ITEM_PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO ",
         "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = "
         "NVL(ITEM_PEDIDO.SEQUENCIAL_PRODUTO_FATURAMENTO, ITEM_PEDIDO.SEQUENCIAL_PRODUTO) ",
         "AND NA.CODIGO_NATUREZA_OPERACAO = ITEM_GRUPO_ICMS.CODIGO_NATUREZA_OPERACAO ",
         "AND CF.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO.ID_CLASSIFICACAO_FISCAL ", "UNION ALL ",
         TextoNulo("NSD.VALOR",
                   "DECODE(NSD.TIPO,'PR','DESCONTO PROMOCIONAL.....:  ','CO','DESCONTO CONCEDIDO.......:  ',"
                   "'SF','DESCONTO DE ')||TRIM(TO_CHAR(NSD.PERCENTUAL,'990.00')||'% '||"
                   "DECODE(NSD.TIPO,'SF','(Art. 84 do anexo I do RICMS)'))"),
         "FROM TALVO_MAT.NOTA_SAIDA_DESCONTO NSD, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
         "WHERE NSD.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ", "AND NSD.TIPO <> 'ES' ",
         "AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ", "UNION ALL ",
         TextoNulo("NULL", "'Cod. Suframa: ' || CLIENTE.SUFRAMA"),
         "FROM TALVO_MAT.NOTA_SAIDA, TALVO_VEN.PEDIDO, TALVO_FIN.CLIENTE, TALVO_VEN.CATEGORIA_PEDIDO, "
         "TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
         "WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
         "AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
         "AND PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO ",
         "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
         "AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "AND CLIENTE.SUFRAMA IS NOT NULL ", "AND CLIENTE.DATA_VALIDADE_SUFRAMA >= NOTA_SAIDA.DATA_EMISSAO ",
         "AND CATEGORIA_PEDIDO.VALIDA_SUFRAMA = 1 "});
    // Column 11 is the product code and 1 the item id. Oracle sorts nulls last, so the text rows
    // come after the products; a column added ahead of the eleventh would need these numbers
    // changed.
    if (O == Ordem::PorCodigo)
        q.SQL().Add("ORDER BY 11, 1 ");
    return q.SQL().Text();
}

std::string SqlObservacoesIcms()
{
    Query q;
    // DISTINCT brings an observation shared by several products once. The rule is found by the
    // order's category, the product's ICMS group and the region of the customer's state; blank
    // texts fall out, as RTRIM makes them null in Oracle.
    q.SQL().AddStrings({" SELECT DISTINCT ",
                           "        (REPLACE(SUBSTR(ITEM_GRUPO_ICMS.OBSERVACAO,1,450),CHR(13),'')) OBSERVACAO ",
                           "   FROM TALVO_VEN.ITEM_GRUPO_ICMS, ",
                           "        TALVO_MAT.ESTADO, ",
                           "        TALVO_VEN.ITEM_SAIDA_PRODUTO, ",
                           "        TALVO_MAT.NOTA_SAIDA, ",
                           "        TALVO_VEN.PEDIDO, ",
                           "        TALVO_FIN.CLIENTE, ",
                           "        TALVO_VEN.PRODUTO ",
                           "  WHERE ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA    = :SEQUENCIAL_NOTA_SAIDA ",
                           "    AND PRODUTO.SEQUENCIAL_PRODUTO                  = ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO ",
                           "    AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA            = ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA ",
                           "    AND ESTADO.UF                                   = CLIENTE.UF ",
                           "    AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
                           "    AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS       = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
                           "    AND CLIENTE.CODIGO_CLIENTE                      = NOTA_SAIDA.CODIGO_CLIENTE ",
                           "    AND ITEM_GRUPO_ICMS.DESTINO                     = ESTADO.CODIGO_REGIAO_UF ",
                           "    AND NOTA_SAIDA.SEQUENCIAL_PEDIDO                = PEDIDO.SEQUENCIAL_PEDIDO ",
                           "    AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO)           IS NOT NULL "});
    return q.SQL().Text();
}

void ImprimeTextoEmPartes(TRDprint& P, const std::string& Texto, int& Linha)
{
    const std::string t = U_TALVO::JuntaLinhas(Texto);
    // Parts of 70 characters, at most three: a text of 150 gives 70, 70 and 10 and moves Linha
    // down by three. What lies past character 210 is not printed. Linha is the caller's, so its
    // next text goes on below.
    for (int inicio : {1, 71, 141}) {
        const std::string parte = KitImpressao::Copy(t, inicio, 70);
        if (!parte.empty())
            P.ImpF(Linha++, 2, parte, StyleSet{comp17});
    }
}

namespace {

void Poe(TRDprint& P, const Lugar& L, const std::string& Texto)
{
    if (L.linha == 0 || Texto.empty())
        return;
    if (L.estilo.Empty())
        P.Imp(L.linha, L.coluna, Texto);
    else
        P.ImpF(L.linha, L.coluna, Texto, L.estilo);
}

std::string Corta(const std::string& Texto, int Largura)
{
    return Largura ? KitImpressao::Copy(Texto, 1, Largura) : Texto;
}

std::string Dinheiro(double Valor, int Largura)
{
    return AlinhaTextoDireita(FormatFloat("###,###,##0.00", Valor), Largura);
}

// Type E changes three things: the tax id and the registration get fixed texts in the header, and
// the gross weight is printed at the close.
bool Estrangeiro(const Devolucao& D) { return D.Texto("TIPO_PESSOA") == "E"; }

std::string CodigoNatureza(const Devolucao& D)
{
    // The blanks go first, or one in front would be taken for the leading digit: 1202 becomes
    // 1.202. An empty code still gives a lone point.
    const std::string t = platform::text::Trim(D.Texto("CODIGO_NATUREZA_OPERACAO"));
    return KitImpressao::Copy(t, 1, 1) + "." + KitImpressao::Copy(t, 2, 15);
}

// The carrier's tax id: "." as it stands, one without a digit as nothing, any other in its pattern.
std::string CnpjTransportadora(const Devolucao& D)
{
    std::string numero = D.Texto("CGC_TRANSPORTADORA");
    if (numero == ".")
        return numero;
    // An empty id also ends here, since none_of holds for no characters at all. The unsigned char
    // parameter matters because isdigit is undefined for negative values other than EOF.
    if (std::none_of(numero.begin(), numero.end(), [](unsigned char c) { return std::isdigit(c); }))
        return "";
    std::string formatado;
    U_TALVO::FormataCNPJ(numero, formatado);
    return formatado;
}

void Cabecalho(Devolucao& D, const Formulario& F)
{
    TRDprint& P = D.P;
    Poe(P, F.xx, "XX");
    Poe(P, F.numero, D.NumeroTexto());
    Poe(P, F.natureza, KitImpressao::Copy(D.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
    Poe(P, F.codigo_natureza, CodigoNatureza(D));
    Poe(P, F.nome, Corta(D.Texto("RAZAO_SOCIAL_CLIENTE"), F.largura_nome));
    Poe(P, F.cliente, Estrangeiro(D) ? "00.000.000/0000-00" : D.NumeroCliente());
    Poe(P, F.emissao, D.Texto("DATA_EMISSAO"));
    Poe(P, F.endereco, Corta(D.Texto("ENDERECO_CLIENTE"), F.largura_endereco));
    Poe(P, F.bairro, Corta(D.Texto("BAIRRO_CLIENTE"), F.largura_bairro));
    Poe(P, F.cep, D.Texto("CEP_CLIENTE"));
    Poe(P, F.entrada, D.Texto("DATA_ENTRADA"));
    Poe(P, F.cidade, D.Texto("CIDADE_CLIENTE"));
    Poe(P, F.fone, D.Texto("FONE_CLIENTE"));
    Poe(P, F.uf, D.Texto("UF_CLIENTE"));
    Poe(P, F.inscricao, Estrangeiro(D) ? "ISENTO" : D.Texto("INSCRICAO_ESTADUAL_CLIENTE"));
}

void Item(Devolucao& D, const Formulario& F, const Query& I, int Linha)
{
    const auto texto = [&I](const char* Campo) { return I.FieldByName(Campo).AsString(); };
    const auto valor = [&I](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    const auto poe = [&](int Coluna, const std::string& Texto) {
        if (Coluna)
            Poe(D.P, {Linha, Coluna, F.estilo_item}, Texto);
    };
    const auto medida = [&](const char* Campo) {
        return AlinhaTextoDireita(FormatFloat("##,###.000", valor(Campo)), 12);
    };
    // Text rows have no product code. They show up to 50 characters of description and an amount
    // if there is one, so the Suframa row prints none.
    if (I.FieldByName("CODIGO_PRODUTO").IsNull()) {
        poe(F.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 50));
        if (!I.FieldByName("VALOR_TOTAL_PRODUTO").IsNull())
            poe(F.total, Dinheiro(valor("VALOR_TOTAL_PRODUTO"), 10));
        return;
    }
    const bool kg = texto("CODIGO_UNIDADE_MEDIDA") == "KG";
    const std::string descricao = texto("DESCRICAO_PRODUTO");
    poe(F.codigo, AlinhaTextoDireita(FormatFloat("#####", valor("CODIGO_PRODUTO")), 5));
    // Under KG the shared quantity column holds the weight, so a form with quantidade_na_descricao
    // shows the count after the description, which is cut to 20 characters instead of 27 to make
    // room.
    poe(F.descricao, F.quantidade_na_descricao && kg
                         ? KitImpressao::Copy(descricao, 1, 20) + " - " + FormatFloat("00#.###", valor("QUANTIDADE"))
                         : KitImpressao::Copy(descricao, 1, 27));
    poe(F.natureza_item, KitImpressao::Copy(texto("CODIGO_NATUREZA_OPERACAO"), 1, 25));
    poe(F.classificacao, KitImpressao::Copy(texto("CLASSIFICACAO_FISCAL"), 1, 4));
    poe(F.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
    poe(F.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 2));
    poe(F.quantidade_ou_peso, medida(kg ? "PESO" : "QUANTIDADE"));
    poe(F.peso, medida("PESO"));
    poe(F.quantidade, medida("QUANTIDADE"));
    poe(F.unitario, Dinheiro(valor("VALOR_UNITARIO"), 9));
    poe(F.total, Dinheiro(valor("VALOR_TOTAL_PRODUTO"), 10));
    if (D.Texto("SUFRAMA").empty())
        poe(F.aliquota, FormatFloat("#0", valor("ALIQUOTA_ICMS")));
}

std::string NumeroFolha(int Numero) { return FormatFloat("00", Numero); }

void Rodape(Devolucao& D, const Formulario& F)
{
    Poe(D.P, F.rodape_nome, KitImpressao::Copy(D.Texto("RAZAO_SOCIAL_CLIENTE"), 1, 60));
    Poe(D.P, F.rodape_total, AlinhaTextoDireita(FormatFloat("#0.00", D.Numero("VALOR_TOTAL")), 10));
    Poe(D.P, F.rodape_numero, D.NumeroTexto());
}

// Finishes a form that has a successor, and so has to run before Novapagina. Stars stand where the
// last form has its totals and carrier, and the folio reads Folha 01 / 02 - Continua... on the
// first of two.
void Continuacao(Devolucao& D, const Formulario& F, int Pagina, int Paginas)
{
    TRDprint& P = D.P;
    Poe(P, F.autorizacao, KitImpressao::kPortariaCAT);
    for (const Estrelas& e : F.estrelas)
        for (int coluna : e.colunas) P.Imp(e.linha, coluna, U_TALVO::ReplicaCaractere("*", e.quantidade));
    Poe(P, F.folha, F.prefixo_folha + NumeroFolha(Pagina) + " / " + NumeroFolha(Paginas) + F.continua);
    Rodape(D, F);
}

void Fechamento(Devolucao& D, const Formulario& F)
{
    TRDprint& P = D.P;
    const auto dinheiro = [&D](const char* Campo) { return Dinheiro(D.Numero(Campo), 10); };
    const auto peso = [&D](const char* Campo) {
        return AlinhaTextoDireita(FormatFloat("###.00", D.Numero(Campo)), 10);
    };
    Poe(P, F.base, dinheiro("BASE_ICMS"));
    Poe(P, F.icms, dinheiro("IMPOSTO_ICMS"));
    Poe(P, F.produtos, dinheiro("TOTAL_PRODUTOS"));
    Poe(P, F.frete, dinheiro("FRETE"));
    Poe(P, F.despesas, dinheiro("DESPESAS_ACESSORIAS"));
    Poe(P, F.ipi, dinheiro("VALOR_TOTAL_IPI"));
    Poe(P, F.total_nota, dinheiro("VALOR_TOTAL"));
    Poe(P, F.transportadora, D.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    Poe(P, F.tipo_frete, D.Texto("TIPO_FRETE"));
    Poe(P, F.placa, D.Texto("PLACA_VEICULO"));
    Poe(P, F.cnpj, CnpjTransportadora(D));
    Poe(P, F.endereco_transp, D.Texto("ENDERECO_TRANSPORTADORA"));
    Poe(P, F.cidade_transp, D.Texto("CIDADE_TRANSPORTADORA"));
    Poe(P, F.uf_transp, D.Texto("UF_TRANSPORTADORA"));
    Poe(P, F.inscricao_transp, D.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    Poe(P, F.volumes, D.Texto("QUANTIDADE_VOLUMES"));
    Poe(P, F.especie, D.Texto("ESPECIE_VOLUMES"));
    if (Estrangeiro(D))
        Poe(P, F.bruto, peso("PESO_BRUTO"));
    Poe(P, F.liquido, peso("PESO_LIQUIDO"));
}

void ObservacoesIcms(Devolucao& D, double NotaSaida, int Linha)
{
    Query q(nullptr, "Q_ObservacaoIcms", "Data_Base");
    q.SQL().SetText(SqlObservacoesIcms());
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(NotaSaida);
    q.Open();
    // Equal amounts, compared in cents, mean the whole value is in the ICMS base, and then no
    // observation is printed.
    if (platform::text::SameCents(D.Numero("TOTAL_PRODUTOS"), D.Numero("BASE_ICMS")))
        return;
    for (; !q.Eof(); q.Next()) ImprimeTextoEmPartes(D.P, q.FieldByName("OBSERVACAO").AsString(), Linha);
}

void Imprime(Devolucao& D, const Formulario& F)
{
    TRDprint& P = D.P;
    Cabecalho(D, F);
    Query itens("Q_ItensDevolucao", "Data_Base");
    // Sorting by code when the observations are wanted also puts a product row first, if there is
    // one; the number of the note they are looked up by is taken from that first row, and a text
    // row has none.
    itens.SQL().SetText(SqlItens(F.observacoes_icms ? Ordem::PorCodigo : Ordem::ComoVem));
    itens.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    itens.Open();
    int contagem = 0;
    // The rows are walked once just to count them, because the page total is needed on the first
    // folio; First then goes back to the start.
    for (itens.First(); !itens.Eof(); itens.Next()) ++contagem;
    itens.First();
    const double nota_saida = itens.Eof() ? 0 : itens.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
    // Every full form goes on to the next, the return's last included: the pages counted are
    // those printed.
    const int paginas = contagem > F.por_folha ? contagem / F.por_folha + 1 : (contagem ? 1 : 0);
    int linha = F.linha_itens, na_folha = 0, pagina = 0;
    std::int64_t transportado = 0;  // cents
    bool transporta = false;
    const std::string pontos = U_TALVO::ReplicaCaractere(".", 43);
    for (; !itens.Eof(); itens.Next()) {
        ++linha;
        // The carried sum, when above zero, is printed ahead of the first row of the new form and
        // takes a line of its own that na_folha does not count.
        if (transporta && transportado > 0) {
            P.Imp(linha, 8, "DE TRANSPORTE" + pontos);
            P.Imp(linha, 65, Dinheiro(platform::text::FromCents(transportado), 10));
            transporta = false;
            ++linha;
        }
        ++na_folha;
        Item(D, F, itens, linha);
        transportado += platform::text::ToCents(itens.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        // A return of exactly por_folha rows stays on one form. With 11 to a form, 12 rows go over
        // after the eleventh; 22 rows go over twice, and the third form holds the closing boxes
        // without items, as 22 / 11 + 1 counted.
        if (na_folha >= F.por_folha && contagem > F.por_folha) {
            transporta = true;
            P.Imp(++linha, 8, "A TRANSPORTAR" + pontos);
            P.Imp(linha, 66, AlinhaTextoDireita(FormatFloat("##,###,##0.00", platform::text::FromCents(transportado)), 9));
            Continuacao(D, F, ++pagina, paginas);
            P.Novapagina();
            Cabecalho(D, F);
            linha = F.linha_itens;
            na_folha = 0;
        }
    }
    Fechamento(D, F);
    if (paginas > 1)
        Poe(P, F.folha, F.prefixo_folha + NumeroFolha(paginas) + " / " + NumeroFolha(paginas));
    // The observations start one line below the value returned here, so the list of returned notes
    // has to be printed first.
    const int depois = NotasDevolvidas(D, F.notas);
    if (F.observacoes_icms)
        ObservacoesIcms(D, nota_saida, depois + 1);
    Rodape(D, F);
}


const StyleSet kComp12{comp12}, kComp17{comp17}, kComp20{comp20}, kExpandido{expandido};

Formulario Brisamar()
{
    // The values fill Formulario by position, and a number added or left out shifts the rest,
    // often without a compile error. The starred rows 47, 49, 52, 54 and 56 are those of the
    // closing boxes and have to move with them.
    return Formulario{
        Base({72, 83, Seis, S10cpp}, true), 11, 24, {59, 62, 2},
        {6, 61}, {6, 70, kExpandido}, {11, 2, kComp17}, {11, 28, kComp20}, {14, 2, kComp17}, 94,
        {14, 53}, {14, 73}, {16, 2, kComp17}, 77, {16, 49, kComp17}, 23,
        {16, 62}, {16, 73}, {18, 2}, {18, 38, kComp17}, {18, 49}, {18, 53},
        2, 8, 31, 36, 40, 44, 45, 0, 0, 55, 65, 76, kComp12, true,
        {47, 3}, {47, 20}, {47, 70}, {49, 3}, {49, 36}, {49, 50}, {49, 70},
        {52, 2}, {52, 50}, {52, 53, kComp12}, {52, 65}, {54, 2}, {54, 44}, {54, 63}, {54, 66},
        {56, 6}, {56, 19}, {56, 56}, {56, 70},
        {65, 13}, "Folha ", " - Continua...",
        {37, 8},
        {{47, 10, {2, 20, 36, 50, 67}}, {49, 10, {2, 20, 36, 50, 67}},
         {52, 20, {2}}, {52, 10, {53, 67}}, {52, 2, {63}},
         {54, 20, {2, 44}}, {54, 2, {63}}, {54, 10, {67}},
         {56, 2, {2}}, {56, 10, {15, 33, 44, 57, 71}}},
        {69, 24, kComp17}, {69, 57}, {69, 71, kExpandido}, true};
}

}

Layout Base(const U_ImpressaoNotaAvulsa::Pagina& Pagina, bool Dialogo)
{
    Layout l;
    l.consulta.substituicao = false;
    l.consulta.hora_tipo = false;
    l.consulta.observacao_devolucao = true;
    l.consulta.validade_suframa = true;
    l.pagina = Pagina;
    l.dialogo = Dialogo;
    l.marcacao = Layout::Marcacao::NotaEntrada;
    return l;
}

void Executa(Componente* Dono, TRDprint* Impressora, Formulario F)
{
    // The callback refers to F, which is this call's own copy; that holds because F lives until
    // the shared Executa returns, so the callback must not be used after that.
    F.layout.imprime = [&F](Devolucao& D) { Imprime(D, F); };
    U_ImpressaoNotaDevolucao::Executa(Dono, *Impressora, F.layout);
}

void ImprimeNotaDevolucaoBrisamar(Componente* Dono, TRDprint* Impressora) { Executa(Dono, Impressora, Brisamar()); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_brisamar, U_Impressao_Nota_Devolucao_Brisamar::ImprimeNotaDevolucaoBrisamar)
