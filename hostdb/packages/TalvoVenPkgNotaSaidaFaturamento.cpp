#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoNfeChave.h"
#include "hostdb/packages/TalvoNfeCopiaNota.h"
#include "hostdb/packages/Valores.h"
#include "platform/text/DateFormat.h"

#include <cmath>
#include <map>
#include <utility>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::DateTime;
using platform::text::FromCents;
using platform::text::SplitInstalments;
using platform::text::ToCents;
using platform::text::Variant;

namespace {

// The day of a date, without its time.
DateTime Dia(const Variant& data)
{
    return DateTime(std::floor(data.AsDateTime().Value()));
}

std::string Digitos(const std::string& texto)
{
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

std::string Zeros(std::int64_t numero, std::size_t tamanho)
{
    std::string texto = std::to_string(numero);
    return texto.size() >= tamanho ? texto.substr(texto.size() - tamanho) : std::string(tamanho - texto.size(), '0') + texto;
}

int CodigoUfIbge(const std::string& uf)
{
    static const std::map<std::string, int> codigos = {
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
        {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
        {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    const auto found = codigos.find(uf);
    if (found == codigos.end())
        throw platform::db::OracleError(20001, "UF sem código do IBGE: " + uf);
    return found->second;
}

// UF, YYMM, the issuer's CNPJ, model 55, series, number, emission form, the numeric
// code from the note's id and the check digit.
std::string ChaveAcesso(const std::string& uf, DateTime emissao, const std::string& cnpj, int serie,
                        std::int64_t numero, int formaEmissao, std::int64_t idNotaFiscal)
{
    const std::string chave = Zeros(CodigoUfIbge(uf), 2) + platform::text::FormatDateTime("yymm", emissao) +
                              Zeros(std::stoll("0" + Digitos(cnpj)), 14) + "55" + Zeros(serie, 3) + Zeros(numero, 9) +
                              std::to_string(formaEmissao) + Zeros(idNotaFiscal, 8);
    return chave + chave::DigitoVerificador(chave);
}

std::int64_t Inteiro(Session& s, std::string_view sql, const platform::db::Binds& binds = {})
{
    return s.Execute(sql, binds).rows.at(0).at(0).AsInt64();
}

// The next number of a company's series, under the database lock of the numbering table.
std::int64_t GerarNumeroNfe(Session& s, const Variant& empresa, const Variant& serie)
{
    s.Execute("LOCK TABLE TALVO_MAT.NUMERACAO_NFE IN EXCLUSIVE MODE");
    const platform::db::Binds binds{{"EMPRESA", empresa}, {"SERIE", serie}};
    s.Execute("UPDATE TALVO_MAT.NUMERACAO_NFE SET ULTIMO_NUMERO = ULTIMO_NUMERO + 1 "
              "WHERE CODIGO_EMPRESA = :EMPRESA AND SERIE = :SERIE",
              binds);
    if (s.RowsAffected() == 0)
        s.Execute("INSERT INTO TALVO_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, SERIE, ULTIMO_NUMERO) "
                  "VALUES (:EMPRESA, :SERIE, 1)",
                  binds);
    return Inteiro(s, "SELECT ULTIMO_NUMERO FROM TALVO_MAT.NUMERACAO_NFE WHERE CODIGO_EMPRESA = :EMPRESA AND SERIE = :SERIE",
                   binds);
}

// Where a note goes, for its ICMS: the order category and the customer's state.
struct Destino {
    Variant categoria;
    Variant uf;
    Variant empresa;
};

// What the ICMS-group row of the product's group, the category and the region of the customer's
// state gives an item: its rate (0 without a row), its tax situation and its operation nature.
struct GrupoIcms {
    double aliquota = 0;
    Variant situacao = Variant::Null();
    Variant natureza = Variant::Null();
};

GrupoIcms Tributacao(Session& s, const Variant& produto, const Destino& destino)
{
    const auto rows = s.Execute("SELECT NVL(G.ALIQUOTA, 0), G.CODIGO_SITUACAO_TRIBUTARIA, G.CODIGO_NATUREZA_OPERACAO "
                                "FROM TALVO_VEN.PRODUTO PR "
                                "JOIN TALVO_VEN.ITEM_GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS "
                                "JOIN TALVO_MAT.ESTADO E ON E.CODIGO_REGIAO_UF = G.DESTINO "
                                "WHERE PR.CODIGO_PRODUTO = :PRODUTO AND G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA "
                                "AND E.UF = :UF",
                                {{"PRODUTO", produto}, {"CATEGORIA", destino.categoria}, {"UF", destino.uf}}).rows;
    return rows.empty() ? GrupoIcms{} : GrupoIcms{rows[0][0].AsFloat(), rows[0][1], rows[0][2]};
}

// The destination of an order, or of a note: its category and its customer's state.
Destino LeDestino(Session& s, std::string_view tabela, std::string_view chave, const Variant& valor)
{
    const auto rows = s.Execute(std::string("SELECT X.SEQUENCIAL_CATEGORIA_PEDIDO, C.UF, X.CODIGO_EMPRESA FROM ") +
                                    std::string(tabela) +
                                    " X LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = X.CODIGO_CLIENTE WHERE X." +
                                    std::string(chave) + " = :CHAVE",
                                {{"CHAVE", valor}}).rows;
    return rows.empty() ? Destino{} : Destino{rows[0][0], rows[0][1], rows[0][2]};
}

struct Romaneio {
    Variant empresa;
    Variant transportadora;
    std::string uf;
    std::string cnpj;
    std::string serie;
};

Romaneio LeRomaneio(Session& s, const Variant& romaneio)
{
    const auto rows = s.Execute("SELECT R.CODIGO_EMPRESA, R.SEQUENCIAL_TRANSPORTADORA, E.UF, E.CGC, NVL(P.SERIE_NFE, '1') "
                                "FROM TALVO_VEN.ROMANEIO R JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
                                "LEFT JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
                                "WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                {{"ROMANEIO", romaneio}}).rows;
    if (rows.empty())
        throw platform::db::OracleError(20001, "Romaneio não encontrado: " + romaneio.AsString());
    return {rows[0][0], rows[0][1], rows[0][2].AsString(), rows[0][3].AsString(), rows[0][4].AsString()};
}

// The volumes of a quantity of a product: the quantity itself when the product is counted in
// pieces or boxes, none when it is sold by weight or volume alone.
std::string VolumesSQL(const std::string& quantidade)
{
    return "CASE WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' OR PR.CODIGO_UNIDADE_MEDIDA IN ('PC', 'CX') THEN NVL(" +
           quantidade + ", 0) ELSE 0 END";
}

// A product counted in units of its own (not the kilo) is billed by its pieces, any other by its weight,
// as the closing values it.
const char* const kPorPecaSQL =
    "CASE WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_MEDIDA, '-') <> 'KG' THEN 1 ELSE 0 END";

// Columns of an item to bill, as ItensFaturar and the dealer's shares give them.
enum Coluna { Produto, Peso, Quantidade, PesoBruto, Preco, Pedido, ItemPedido, Volumes, PorPeca };

// The items of an order with a quantity to bill, as the order window and the closing wrote them:
// product, weight billed, pieces, gross weight, unit price, order and item (for its lots) and volumes.
std::vector<std::vector<Variant>> ItensFaturar(Session& s, const Variant& pedido)
{
    return s.Execute("SELECT PR.CODIGO_PRODUTO, NVL(I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR), "
                     "NVL(I.QUANTIDADE_FATURAR, I.QUANTIDADE_PESO), I.QUANTIDADE_PESO_BRUTO, I.VALOR_UNITARIO, "
                     "I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, " + VolumesSQL("I.QUANTIDADE_FATURAR") + ", " +
                         kPorPecaSQL + " "
                     "FROM TALVO_VEN.ITEM_PEDIDO I "
                     "JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                     "WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND NVL(I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR) > 0 "
                     "ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
                     {{"PEDIDO", pedido}}).rows;
}

// One tax of an item besides ICMS: its situation, base, rate and amount at the cent.
struct ImpostoItemSaida {
    Variant situacao = Variant::Null();
    double base = 0;
    double aliquota = 0;
    double valor = 0;
};

// A base taxed at a rate; without a rate there is no base. The item keeps the situation's code
// in three characters, as the NF-e text reads it (its last two).
ImpostoItemSaida CalculaImpostoItem(const Variant& situacao, double base, double aliquota)
{
    const Variant guardada = situacao.IsNull() ? situacao : Variant("0" + situacao.AsString());
    if (aliquota <= 0)
        return {guardada, 0, 0, 0};
    return {guardada, base, aliquota, Centavos(base * aliquota / 100)};
}

// The taxes of one item of a value: ICMS from its ICMS group, IPI, PIS and COFINS.
struct ImpostosItemSaida {
    GrupoIcms grupo;
    double valor = 0;
    double icms = 0;
    ImpostoItemSaida ipi, pis, cofins;
};

// IPI at the product's rate, else at its fiscal classification's, situation 50 (a product without a rate
// is outside IPI and carries none). PIS and COFINS under situation 05 for a product under PIS/COFINS
// substitution, else 01, at the situation's rates for the company's incidence (non-cumulative when
// unset), over the value less the ICMS where the situation deducts it; a situation that is not taxed,
// taxed at rate zero or not registered carries no base.
ImpostosItemSaida CalculaImpostos(Session& s, const Variant& produto, const Destino& destino, double valor)
{
    ImpostosItemSaida i;
    i.grupo = Tributacao(s, produto, destino);
    i.valor = valor;
    i.icms = Centavos(valor * i.grupo.aliquota / 100);
    const auto regras =
        s.Execute("SELECT NVL(PR.ALIQUOTA_IPI, NVL(CF.ALIQUOTA_IPI, 0)), DECODE(PR.SUBSTITUICAO_PIS_COFINS, 1, '05', '01'), "
                  "CASE WHEN S.CODIGO_TIPO_TRIBUTACAO = 1 AND NVL(S.TRIBUTADO_ALIQUOTA_ZERO, 0) <> 1 THEN 1 ELSE 0 END, "
                  "DECODE(NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1), 1, S.ALIQ_PIS_NAO_CUMULATIVO, S.ALIQ_PIS_CUMULATIVO), "
                  "DECODE(NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1), 1, S.ALIQ_COFINS_NAO_CUMULATIVO, S.ALIQ_COFINS_CUMULATIVO), "
                  "NVL(S.DEDUZ_ICMS_BASE_PIS, 0), NVL(S.DEDUZ_ICMS_BASE_COFINS, 0) "
                  "FROM TALVO_VEN.PRODUTO PR "
                  "LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF "
                  "ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL "
                  "LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
                  "ON S.CODIGO_SITUACAO_PIS_COFINS = DECODE(PR.SUBSTITUICAO_PIS_COFINS, 1, '05', '01') "
                  "LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :EMPRESA "
                  "WHERE PR.CODIGO_PRODUTO = :PRODUTO",
                  {{"PRODUTO", produto}, {"EMPRESA", destino.empresa}}).rows;
    if (regras.empty())
        return i;
    const auto& r = regras[0];
    const double aliquotaIpi = Numero(r[0]);
    i.ipi = CalculaImpostoItem(aliquotaIpi > 0 ? Variant("50") : Variant::Null(), valor, aliquotaIpi);
    const bool tributado = Numero(r[2]) == 1;
    i.pis = CalculaImpostoItem(r[1], Numero(r[5]) == 1 ? valor - i.icms : valor, tributado ? Numero(r[3]) : 0);
    i.cofins = CalculaImpostoItem(r[1], Numero(r[6]) == 1 ? valor - i.icms : valor, tributado ? Numero(r[4]) : 0);
    return i;
}

// A taxed item's ICMS base is the value of the operation (modality 3); an untaxed one has none.
Variant Modalidade(double aliquota)
{
    return aliquota > 0 ? Variant(3) : Variant::Null();
}

// The taxes of an item line, as the NF-e reads them.
void GravaImpostos(Session& s, const Variant& id, const ImpostosItemSaida& i)
{
    const double aliquota = i.grupo.aliquota;
    s.Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_ICMS = :ALIQUOTA, ALIQUOTA_ICMS_NFE = :ALIQUOTA, "
              "BASE_CALCULO_ICMS = :BASE, VALOR_ICMS_NFE = :ICMS, SITUACAO_TRIBUTARIA_ICMS = :SITUACAO, "
              "MODALIDADE_ICMS = :MODALIDADE, CODIGO_NATUREZA_OPERACAO = :NATUREZA, "
              "SITUACAO_TRIBUTARIA_IPI = :CST_IPI, BASE_CALCULO_IPI = :BASE_IPI, ALIQUOTA_IPI_NFE = :ALIQUOTA_IPI, "
              "VALOR_IPI_NFE = :IPI, SITUACAO_TRIBUTARIA_PIS = :CST_PIS, BASE_CALCULO_PIS = :BASE_PIS, "
              "ALIQUOTA_PERCENTUAL_PIS = :ALIQUOTA_PIS, VALOR_PIS_NFE = :PIS, SITUACAO_TRIBUTARIA_COFINS = :CST_COFINS, "
              "BASE_CALCULO_COFINS = :BASE_COFINS, ALIQUOTA_PERCENTUAL_COFINS = :ALIQUOTA_COFINS, "
              "VALOR_COFINS_NFE = :COFINS WHERE ID_ITEM_SAIDA_PRODUTO = :ID",
              {{"ALIQUOTA", Variant(aliquota)}, {"BASE", Variant(aliquota > 0 ? i.valor : 0.0)}, {"ICMS", Variant(i.icms)},
               {"SITUACAO", i.grupo.situacao}, {"MODALIDADE", Modalidade(aliquota)}, {"NATUREZA", i.grupo.natureza},
               {"CST_IPI", i.ipi.situacao}, {"BASE_IPI", Variant(i.ipi.base)}, {"ALIQUOTA_IPI", Variant(i.ipi.aliquota)},
               {"IPI", Variant(i.ipi.valor)}, {"CST_PIS", i.pis.situacao}, {"BASE_PIS", Variant(i.pis.base)},
               {"ALIQUOTA_PIS", Variant(i.pis.aliquota)}, {"PIS", Variant(i.pis.valor)}, {"CST_COFINS", i.cofins.situacao},
               {"BASE_COFINS", Variant(i.cofins.base)}, {"ALIQUOTA_COFINS", Variant(i.cofins.aliquota)},
               {"COFINS", Variant(i.cofins.valor)}, {"ID", id}});
}

// The tax types of the note's fiscal lines.
enum TipoImpostoSaida { kIcmsSaida = 1, kIpiSaida, kPisSaida, kCofinsSaida };

// The note's tax lines by tax type, bases and amounts in cents, so that
// each line is the exact sum of its items.
struct TributosNotaSaida {
    std::int64_t base[kCofinsSaida + 1] = {};
    std::int64_t valor[kCofinsSaida + 1] = {};

    void Soma(const ImpostosItemSaida& i)
    {
        base[kIcmsSaida] += i.grupo.aliquota > 0 ? ToCents(i.valor) : 0;
        valor[kIcmsSaida] += ToCents(i.icms);
        for (const auto& [tipo, imposto] : {std::pair{kIpiSaida, &i.ipi}, std::pair{kPisSaida, &i.pis},
                                            std::pair{kCofinsSaida, &i.cofins}}) {
            base[tipo] += ToCents(imposto->base);
            valor[tipo] += ToCents(imposto->valor);
        }
    }
};

// The note's fiscal lines: ICMS always, taxed (1) or exempt (2); IPI, PIS and COFINS when the items owe them.
void GravaTributacao(Session& s, const Variant& nota, const TributosNotaSaida& t)
{
    for (int tipo = kIcmsSaida; tipo <= kCofinsSaida; ++tipo) {
        if (tipo != kIcmsSaida && t.valor[tipo] == 0)
            continue;
        s.Execute("INSERT INTO TALVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, "
                  "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) "
                  "SELECT :NOTA, :TIPO, CASE WHEN :BASE > 0 THEN 1 ELSE 2 END, MIN(CODIGO_NATUREZA_OPERACAO), :BASE, "
                  "CASE WHEN :BASE = 0 THEN 0 ELSE ROUND(:VALOR / :BASE * 100, 2) END, :VALOR "
                  "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                  {{"NOTA", nota}, {"TIPO", Variant(tipo)}, {"BASE", Variant(FromCents(t.base[tipo]))},
                   {"VALOR", Variant(FromCents(t.valor[tipo]))}});
    }
}

// What the items add up to: weights and volumes, the products' value and the taxes.
struct Totais {
    double quantidade = 0;
    double volumes = 0;
    double pesoBruto = 0;
    std::int64_t valor = 0;
    TributosNotaSaida tributos;
};

// One item line of the note, billed by its pieces or its weight, with its taxes and the weighed lots of
// its order item.
void GravaItem(Session& s, const Variant& nota, const std::vector<Variant>& item, const ImpostosItemSaida& impostos)
{
    const bool porPeca = Numero(item[PorPeca]) == 1;
    const Variant id(Inteiro(s, "SELECT TALVO_VEN.SQ_ITEM_SAIDA_PRODUTO.NEXTVAL FROM DUAL"));
    s.Execute("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
              "CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO, "
              "VALOR_UNITARIO, DESCONTO) "
              "VALUES (:ID, :NOTA, :PRODUTO, "
              "(SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :PRODUTO), "
              "(SELECT CODIGO_UNIDADE_MEDIDA FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :PRODUTO), :TIPO, "
              ":QUANTIDADE, :PESO, :PRECO, 0)",
              {{"ID", id}, {"NOTA", nota}, {"PRODUTO", item[Produto]}, {"TIPO", Variant(porPeca ? "U" : "P")},
               {"QUANTIDADE", porPeca ? item[Quantidade] : item[Peso]}, {"PESO", item[Peso]}, {"PRECO", item[Preco]}});
    GravaImpostos(s, id, impostos);
    if (item[ItemPedido].IsNull())
        return;
    s.Execute("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, ID_ITEM_SAIDA_PRODUTO, "
              "ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO) "
              "SELECT TALVO_VEN.SQ_ITEM_SAIDA_PRODUTO_LOTE.NEXTVAL, :ID, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO "
              "FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM "
              "AND ID_ITEM_SAIDA_PRODUTO IS NULL",
              {{"ID", id}, {"PEDIDO", item[Pedido]}, {"ITEM", item[ItemPedido]}});
    s.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET ID_ITEM_SAIDA_PRODUTO = :ID "
              "WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM AND ID_ITEM_SAIDA_PRODUTO IS NULL",
              {{"ID", id}, {"PEDIDO", item[Pedido]}, {"ITEM", item[ItemPedido]}});
}

Totais GravaItens(Session& s, const Variant& nota, const std::vector<std::vector<Variant>>& itens, const Destino& destino)
{
    Totais totais;
    for (const auto& item : itens) {
        const double quantidade = item[Peso].AsFloat();
        const double faturada = Numero(item[PorPeca]) == 1 ? Numero(item[Quantidade]) : quantidade;
        const ImpostosItemSaida impostos =
            CalculaImpostos(s, item[Produto], destino, Centavos(faturada * Numero(item[Preco])));
        GravaItem(s, nota, item, impostos);
        totais.quantidade += quantidade;
        totais.volumes += Numero(item[Volumes]);
        totais.pesoBruto += item[PesoBruto].IsNull() ? quantidade : item[PesoBruto].AsFloat();
        totais.valor += ToCents(impostos.valor);
        totais.tributos.Soma(impostos);
    }
    GravaTributacao(s, nota, totais.tributos);
    return totais;
}

// The note's taxes: each item's computed again for the note's category, customer's state and company,
// and the note's tax lines written again from the items.
void TributacaoNota(Session& s, const Variant& nota)
{
    if (Inteiro(s, "SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA", {{"NOTA", nota}}) == 0)
        throw platform::db::OracleError(20001, "Nota fiscal não encontrada: " + nota.AsString());
    const Destino destino = LeDestino(s, "TALVO_MAT.NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", nota);
    const auto itens = s.Execute("SELECT ID_ITEM_SAIDA_PRODUTO, CODIGO_PRODUTO, "
                                 "NVL(ROUND(DECODE(TIPO_UNIDADE_MEDIDA, 'U', QUANTIDADE, PESO) * "
                                 "(VALOR_UNITARIO - VALOR_UNITARIO * NVL(DESCONTO, 0) / 100), 2), 0) "
                                 "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                                 {{"NOTA", nota}}).rows;
    TributosNotaSaida tributos;
    for (const auto& item : itens) {
        const ImpostosItemSaida impostos = CalculaImpostos(s, item[1], destino, item[2].AsFloat());
        GravaImpostos(s, item[0], impostos);
        tributos.Soma(impostos);
    }
    s.Execute("DELETE FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA "
              "AND CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4)",
              {{"NOTA", nota}});
    if (!itens.empty())
        GravaTributacao(s, nota, tributos);
}

// What every title of one note carries.
struct Titulos {
    Variant nota, pedido, empresa, especie, cliente, representante;
    std::int64_t numero = 0;
    std::string origem;
};

// One title per instalment, due the given days after the date, numbered "note-instalment";
// the last one takes the cents left over. Each title is linked to the note and its order.
void GravaTitulos(Session& s, const Titulos& t, const std::vector<double>& dias, double valor, DateTime data)
{
    const int parcelas = static_cast<int>(dias.size());
    const std::vector<double> valores = SplitInstalments(valor, parcelas);
    for (int i = 1; i <= parcelas; ++i) {
        const std::int64_t titulo = Inteiro(s, "SELECT TALVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
        // The billing company is also the title's local company, which settlement lists by.
        s.Execute("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, "
                  "ID_ESPECIE_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, "
                  "DATA_VENCIMENTO_ORIGINAL, PARCELA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, ORIGEM, "
                  "SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, CODIGO_EMPENHO, VALOR_RECEBIDO, SEQUENCIAL_CONTA_CORRENTE, "
                  "CODIGO_BANCO) "
                  "SELECT :TITULO, :EMPRESA, :EMPRESA, :NUMERO, :ESPECIE, :NOTA, :PEDIDO, :VALOR, :EMISSAO, :VENCIMENTO, :VENCIMENTO, "
                  ":PARCELA, :CLIENTE, :REPRESENTANTE, :ORIGEM, EC.SEQUENCIAL_ESPECIE_TITULO, ET.CODIGO_ESPECIE, "
                  "EC.CODIGO_EMPENHO, 0, "
                  // the company's account of the collection kind, and its bank
                  "(SELECT SEQUENCIAL_CONTA_CORRENTE FROM TALVO_FIN.CONTA_CORRENTE_ESPECIE "
                  "  WHERE CODIGO_EMPRESA = :EMPRESA AND ID_ESPECIE_COBRANCA = :ESPECIE), "
                  "(SELECT C.CODIGO_BANCO FROM TALVO_FIN.CONTA_CORRENTE_ESPECIE E JOIN TALVO_FIN.CONTA_CORRENTE C "
                  "  ON C.SEQUENCIAL_CONTA_CORRENTE = E.SEQUENCIAL_CONTA_CORRENTE "
                  "  WHERE E.CODIGO_EMPRESA = :EMPRESA AND E.ID_ESPECIE_COBRANCA = :ESPECIE) "
                  "FROM TALVO.DUAL "
                  "LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = :ESPECIE "
                  "LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = EC.SEQUENCIAL_ESPECIE_TITULO",
                  {{"TITULO", Variant(titulo)}, {"EMPRESA", t.empresa},
                   {"NUMERO", Variant(std::to_string(t.numero) + "-" + std::to_string(i))}, {"ESPECIE", t.especie},
                   {"NOTA", t.nota}, {"PEDIDO", t.pedido}, {"EMISSAO", Variant(data)},
                   {"VALOR", Variant(valores[i - 1])},
                   {"VENCIMENTO", Variant(DateTime(data.Value() + dias[i - 1]))}, {"PARCELA", Variant(i)},
                   {"CLIENTE", t.cliente}, {"REPRESENTANTE", t.representante},
                   {"ORIGEM", t.origem.empty() ? Variant::Null() : Variant(t.origem)}});
        s.Execute("INSERT INTO TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, "
                  "SEQUENCIAL_PEDIDO, SEQUENCIAL_RELACIONAMENTO) "
                  "VALUES (:TITULO, :NOTA, :PEDIDO, TALVO_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL)",
                  {{"TITULO", Variant(titulo)}, {"NOTA", t.nota}, {"PEDIDO", t.pedido}});
    }
}

// The days of a payment condition's instalments; one at 30 days when it has none.
std::vector<double> DiasCondicao(Session& s, const Variant& condicao)
{
    std::vector<double> dias;
    for (const auto& parcela : s.Execute("SELECT DIAS FROM TALVO_VEN.PARCELA_CONDICAO "
                                         "WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO ORDER BY PARCELA",
                                         {{"CONDICAO", condicao}}).rows)
        dias.push_back(parcela[0].AsFloat());
    if (dias.empty())
        dias.push_back(30);
    return dias;
}

// GERA_TITULO(note, agent, collection kind, condition): the note's titles of origin 'F', one per
// instalment of the payment condition (one at 30 days when it has none), over the note's total;
// the note takes the condition.
void GeraTitulo(Session& s, const std::vector<Variant>& args)
{
    const auto nota = s.Execute("SELECT SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, "
                                "NVL(VALOR_TOTAL, 0), DATA_EMISSAO FROM TALVO_MAT.NOTA_SAIDA "
                                "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                                {{"NOTA", args[0]}}).rows;
    if (nota.empty())
        throw platform::db::OracleError(20001, "Nota fiscal não encontrada: " + args[0].AsString());
    const auto& n = nota[0];
    const std::vector<double> dias = DiasCondicao(s, args[3]);
    const Titulos t{args[0], n[0], n[1], args[2], n[3], args[1], n[2].IsNull() ? 0 : n[2].AsInt64(), "F"};
    GravaTitulos(s, t, dias, Centavos(n[4].AsFloat()), n[5].IsNull() ? DateTime(0) : Dia(n[5]));
    s.Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
              {{"CONDICAO", args[3]}, {"NOTA", args[0]}});
}

// CALCULA_PESO_B(note): the net weight is the items' weighings (the item's own weight when it
// has none), the gross weight adds each unit's packaging.
void CalculaPesoB(Session& s, const Variant& nota)
{
    s.Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET "
              "PESO_LIQUIDO = (SELECT NVL(SUM(NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L "
              "  WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO), NVL(I.PESO, 0))), 0) "
              "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA), "
              "PESO_BRUTO = (SELECT NVL(SUM(NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L "
              "  WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO), NVL(I.PESO, 0)) "
              "  + NVL(I.QUANTIDADE, 0) * NVL(P.PESO_EMBALAGEM, 0)), 0) "
              "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
              " WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA) "
              "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
              {{"NOTA", nota}});
}

// What one note is made of: the order it bills, its customer, how it is collected, its agent, the payment
// condition its titles fall due by (none: one at 30 days) and its items.
struct NotaNova {
    Variant pedido, cliente, especie, representante;
    Variant condicao;
    std::vector<std::vector<Variant>> itens;
};

// Writes one note 'G' of the manifest with its items, taxes, titles and NF-e record.
void GravaNota(Session& s, const Romaneio& r, const Variant& romaneio, const NotaNova& n, DateTime data)
{
    const Variant nota(Inteiro(s, "SELECT TALVO_MAT.SQ_NOTA_SAIDA.NEXTVAL FROM DUAL"));
    const std::int64_t idNotaFiscal = Inteiro(s, "SELECT TALVO_NFE.SQ_NOTA_FISCAL.NEXTVAL FROM DUAL");
    const std::int64_t numero = GerarNumeroNfe(s, r.empresa, Variant(r.serie));
    // the order's category, to the state of the note's own customer
    Destino destino = LeDestino(s, "TALVO_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", n.pedido);
    const auto uf = s.Execute("SELECT UF FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE",
                              {{"CLIENTE", n.cliente}}).rows;
    if (!uf.empty())
        destino.uf = uf[0][0];
    const Totais totais = GravaItens(s, nota, n.itens, destino);
    // the products and the IPI charged on them
    const std::int64_t total = totais.valor + totais.tributos.valor[kIpiSaida];
    // Origin 'F': an outgoing note of the billing, whose NF-e row points back at it.
    s.Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO, ORIGEM, "
              "SEQUENCIAL_NOTA) VALUES (:ID, :CHAVE, 'D', 1, 'F', :NOTA)",
              {{"ID", Variant(idNotaFiscal)}, {"NOTA", nota},
               {"CHAVE", Variant(ChaveAcesso(r.uf, data, r.cnpj, std::stoi(r.serie), numero, 1, idNotaFiscal))}});
    s.Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, "
              "SEQUENCIAL_ROMANEIO, NOTA_SAIDA, SERIE, ESPECIE, ORIGEM, SITUACAO, DATA_SAIDA, DATA_EMISSAO, "
              "SEQUENCIAL_TRANSPORTADORA, QUANTIDADE_VOLUMES, PESO_LIQUIDO, PESO_BRUTO, TOTAL_PRODUTOS, "
              "VALOR_IPI, VALOR_TOTAL, CODIGO_CLIENTE, UF_DEST, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
              "SELECT :NOTA, :EMPRESA, :ID, :PEDIDO, :ROMANEIO, :NUMERO, :SERIE, 'NF', 'A', 'G', :DATA, :DATA, "
              ":TRANSPORTADORA, :VOLUMES, :LIQUIDO, :BRUTO, :VALOR, :IPI, :TOTAL, :CLIENTE, :UF, "
              "P.SEQUENCIAL_CATEGORIA_PEDIDO, P.SEQUENCIAL_CONDICAO_PAGAMENTO "
              "FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO",
              {{"NOTA", nota}, {"EMPRESA", r.empresa}, {"ID", Variant(idNotaFiscal)}, {"PEDIDO", n.pedido},
               {"ROMANEIO", romaneio}, {"NUMERO", Variant(numero)}, {"SERIE", Variant(r.serie)}, {"DATA", Variant(data)},
               {"TRANSPORTADORA", r.transportadora}, {"VOLUMES", Variant(totais.volumes)},
               {"LIQUIDO", Variant(totais.quantidade)}, {"BRUTO", Variant(totais.pesoBruto)},
               {"VALOR", Variant(FromCents(totais.valor))}, {"IPI", Variant(FromCents(totais.tributos.valor[kIpiSaida]))},
               {"TOTAL", Variant(FromCents(total))}, {"CLIENTE", n.cliente}, {"UF", destino.uf}});
    CopiaNotaSaida(s, nota);
    const Titulos t{nota, n.pedido, r.empresa, n.especie, n.cliente, n.representante, numero, {}};
    GravaTitulos(s, t, DiasCondicao(s, n.condicao), FromCents(total), data);
}

// Bills one order of the manifest into its note and marks it billed.
void FaturaPedido(Session& s, const Romaneio& r, const Variant& romaneio, const std::vector<Variant>& pedido,
                  DateTime data)
{
    GravaNota(s, r, romaneio,
              {pedido[0], pedido[3], pedido[1], pedido[4], pedido[2], ItensFaturar(s, pedido[0])},
              data);
    s.Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = :PEDIDO", {{"PEDIDO", pedido[0]}});
}

// The dealer's invoices of a distributed manifest: one note per share of its orders, to the
// share's customer, with the share's products, quantities and prices, collected by the share's
// kind (else the order's) in one instalment.
void GeraNotaZidovuve(Session& s, const Variant& romaneio, const Variant& dataInformada)
{
    const Romaneio r = LeRomaneio(s, romaneio);
    const DateTime data = Dia(dataInformada);
    const auto cotas = s.Execute("SELECT D.ID_DISTRIBUICAO_ZIDOVUVE, D.SEQUENCIAL_PEDIDO, D.CODIGO_CLIENTE, "
                                 "NVL(D.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA), P.CODIGO_REPRESENTANTE "
                                 "FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D "
                                 "JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO "
                                 "WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ORDER BY D.ID_DISTRIBUICAO_ZIDOVUVE",
                                 {{"ROMANEIO", romaneio}}).rows;
    for (const auto& cota : cotas) {
        const auto itens = s.Execute("SELECT PR.CODIGO_PRODUTO, NVL(I.PESO_ZIDOVUVE, I.QUANTIDADE), I.QUANTIDADE, NULL, "
                                     "I.VALOR_UNITARIO, NULL, NULL, " + VolumesSQL("I.QUANTIDADE") + ", " + kPorPecaSQL + " "
                                     "FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM I "
                                     "JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                     "WHERE I.ID_DISTRIBUICAO_ZIDOVUVE = :COTA AND I.QUANTIDADE > 0 "
                                     "ORDER BY I.ID_DISTRIBUICAO_ZIDOVUVE_ITEM",
                                     {{"COTA", cota[0]}}).rows;
        if (!itens.empty())
            GravaNota(s, r, romaneio, {cota[1], cota[2], cota[3], cota[4], Variant::Null(), itens}, data);
    }
}

// Every approved order of the manifest with items to bill becomes a note; the date is the
// one given or the company's billing date.
// The console's "Apto a Faturar" of the manifest's group (its master, or itself): vehicle
// identified and sealed, released for billing, or sealed under freight modality 9. The orders
// left to bill are checked with the orders themselves.
void ExigeAptoFaturar(Session& s, const Variant& romaneio)
{
    const auto rows = s.Execute("SELECT M.PLACA_VEICULO, M.UF_PLACA, M.NUMERO_LACRE, M.USUARIO_LIBERACAO_FATURAMENTO, "
                                "M.CODIGO_MODALIDADE_FRETE "
                                "FROM TALVO_VEN.ROMANEIO R JOIN TALVO_VEN.ROMANEIO M "
                                "ON M.SEQUENCIAL_ROMANEIO = NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) "
                                "WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                {{"ROMANEIO", romaneio}}).rows;
    const auto& m = rows.at(0);
    const auto preenchido = [&m](std::size_t coluna) { return !m[coluna].IsNull() && !m[coluna].AsString().empty(); };
    const bool lacrado = preenchido(2);
    const bool apto = (preenchido(0) && preenchido(1) && lacrado) || preenchido(3) ||
                      (lacrado && !m[4].IsNull() && m[4].AsFloat() == 9);
    if (!apto)
        throw platform::db::OracleError(20001, "Para faturar o Romaneio deve estar com a situação \"Apto a Faturar\".");
}

void Faturamento(Session& s, const Variant& romaneio, const Variant& dataInformada)
{
    const Romaneio r = LeRomaneio(s, romaneio);
    ExigeAptoFaturar(s, romaneio);
    const DateTime data = dataInformada.IsNull()
        ? Dia(s.Execute("SELECT TALVO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(:EMPRESA) FROM DUAL",
                        {{"EMPRESA", r.empresa}}).rows[0][0])
        : Dia(dataInformada);
    const auto pedidos = s.Execute("SELECT P.SEQUENCIAL_PEDIDO, P.ID_ESPECIE_COBRANCA, P.SEQUENCIAL_CONDICAO_PAGAMENTO, P.CODIGO_CLIENTE, "
                                   "P.CODIGO_REPRESENTANTE "
                                   "FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND P.SITUACAO = 'A' "
                                   "AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
                                   "P.SEQUENCIAL_PEDIDO AND NVL(I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR) > 0) "
                                   "ORDER BY P.SEQUENCIAL_PEDIDO",
                                   {{"ROMANEIO", romaneio}}).rows;
    if (pedidos.empty())
        throw platform::db::OracleError(20001, "Nenhum pedido a faturar no romaneio " + romaneio.AsString() + ".");
    for (const auto& pedido : pedidos)
        FaturaPedido(s, r, romaneio, pedido, data);
}

// Digits and letters only.
std::string SoCaracter(const std::string& texto)
{
    std::string resultado;
    for (char c : texto)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            resultado += c;
    return resultado;
}

}

// TALVO_VEN.PKG_NOTA_SAIDA's billing, the NF-e numbering and key, the MDF-e of a billed
// manifest and the small text functions the billing run's blocks use.
void RegisterTalvoVenPkgNotaSaidaFaturamento(Session& session)
{
    auto& routines = session.Routines();
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO", false, {ParamMode::In, ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  Faturamento(s, args[0], args[1]);
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.GERA_NOTA_ZIDOVUVE", false, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  GeraNotaZidovuve(s, args[0], args[1]);
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.GERAR_NUMERO_NFE", true, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  return Variant(GerarNumeroNfe(s, args[0], args[1]));
                              }});
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.GERA_TITULO", false, std::vector<ParamMode>(4, ParamMode::In), 4,
                              [](Session& s, std::vector<Variant>& args) {
                                  GeraTitulo(s, args);
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B", false, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  CalculaPesoB(s, args[0]);
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO", false, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  TributacaoNota(s, args[0]);
                                  return Variant();
                              }});
    // The advance note stands for the manifest's orders: they are billed by it.
    routines.Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO_ANTECIPADO", false, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  if (Inteiro(s, "SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                                              {{"NOTA", args[1]}}) == 0)
                                      throw platform::db::OracleError(20001, "Nota Fiscal Antecipada não encontrada.");
                                  s.Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'F' "
                                            "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SITUACAO = 'A'",
                                            {{"ROMANEIO", args[0]}});
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.ATUALIZA_LINHA_DIGITAVEL", false, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET LINHA_DIGITAVEL = ("
                                            "SELECT MIN(T.LINHA_DIGITAVEL_BOLETO) FROM TALVO_MAT.NOTA_SAIDA N, "
                                            "TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT, TALVO_FIN.TITULO_RECEBER T "
                                            "WHERE N.ID_NOTA_FISCAL = TALVO_NFE.NOTA_FISCAL.ID_NOTA_FISCAL "
                                            "AND RT.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
                                            "AND T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER) "
                                            "WHERE ID_NOTA_FISCAL IN (SELECT N.ID_NOTA_FISCAL FROM TALVO_MAT.NOTA_SAIDA N, "
                                            "TALVO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO "
                                            "AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO "
                                            "AND N.CODIGO_EMPRESA = :EMPRESA)",
                                            {{"ROMANEIO", args[0]}, {"EMPRESA", args[1]}});
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO", false, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& args) {
                                  s.Execute("INSERT INTO TALVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
                                            "SERIE, SITUACAO_MDFE, DATA_EMISSAO) "
                                            "SELECT TALVO_FIS.SQ_MDFE.NEXTVAL, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, :SERIE, "
                                            "'D', SYSDATE FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                            {{"ROMANEIO", args[0]}, {"SERIE", args[1]}});
                                  return Variant();
                              }});
    routines.Register(Routine{"TALVO_NFE.CHAVE_ACESSO_NFE", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  const auto rows = s.Execute("SELECT CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL "
                                                              "WHERE ID_NOTA_FISCAL = :ID",
                                                              {{"ID", args[0]}}).rows;
                                  return rows.empty() ? Variant::Null() : rows[0][0];
                              }});
    routines.Register(Routine{"TALVO.CODIGO_UF_IBGE", true, {ParamMode::In}, 1,
                              [](Session&, std::vector<Variant>& args) {
                                  return Variant(CodigoUfIbge(args[0].AsString()));
                              }});
    // The manifests of a weighing, masters and children, as "10,11".
    routines.Register(Routine{"TALVO_VEN.CONCATENA_ROMANEIO", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  std::string lista;
                                  for (const auto& row : s.Execute("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO "
                                                                   "WHERE ID_PESAGEM = :PESAGEM OR SEQUENCIAL_ROMANEIO_MESTRE IN "
                                                                   "(SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO "
                                                                   "WHERE ID_PESAGEM = :PESAGEM) ORDER BY 1",
                                                                   {{"PESAGEM", args[0]}}).rows)
                                      lista += (lista.empty() ? "" : ",") + row[0].AsString();
                                  return lista.empty() ? Variant::Null() : Variant(lista);
                              }});
    routines.Register(Routine{"TALVO.SO_CARACTER", true, {ParamMode::In}, 1,
                              [](Session&, std::vector<Variant>& args) {
                                  return args[0].IsNull() ? Variant::Null() : Variant(SoCaracter(args[0].AsString()));
                              }});
}

}
