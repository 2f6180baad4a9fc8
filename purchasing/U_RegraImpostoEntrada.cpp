/*
 * Finds the tax rule that best fits an entry item, separately for ICMS, IPI and PIS/COFINS, and
 * reads from the configuration whether and since when such rules apply. The public lookups pass a
 * TabelaRegra and named arguments to MelhorRegra, which answers from the living LeituraEmLote or
 * has LeRegra run the statement built by SQLMelhorRegra. A level is one combination of column
 * conditions, and the first level with a matching rule wins. Outside a LeituraEmLote each lookup
 * reads the database.
 */
#include "purchasing/U_RegraImpostoEntrada.h"

#include "core/U_TALVO.h"
#include "platform/db/Query.h"

#include <map>
#include <utility>

using platform::db::Query;
using platform::text::Variant;

namespace U_RegraImpostoEntrada {

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// How a level compares a rule column with the argument of the same name.
enum class Cond { Dado, Vazio, Qualquer, IgualNvl, DadoNvl };

// Null and 0 both count as "no value" in a rule column, hence the NVL. A Null argument equals
// nothing in SQL, so Dado and DadoNvl never match it, while IgualNvl pairs it with an empty rule
// column. DadoNvl differs from Dado for the argument 0, which also matches a rule column left
// Null.
std::string Condicao(const std::string& Coluna, Cond C)
{
    switch (C) {
    case Cond::Dado: return " AND R." + Coluna + " = :" + Coluna;
    case Cond::Vazio: return " AND NVL(R." + Coluna + ", 0) = 0";
    case Cond::IgualNvl: return " AND NVL(R." + Coluna + ", 0) = NVL(:" + Coluna + ", 0)";
    case Cond::DadoNvl: return " AND NVL(R." + Coluna + ", 0) = :" + Coluna;
    case Cond::Qualquer: break;
    }
    return "";
}

// A rule table: its columns in the order returned, the columns its levels compare and the levels, best first.
struct TabelaRegra {
    const char* Tabela;
    const char* Chave;
    // RegraEncontrada takes the id from the first position and the values travel without names, so
    // a column inserted in the middle shifts the later ones for whoever reads them by index.
    const char* Colunas;
    std::vector<std::string> Comparadas;
    // Each level needs one condition per entry of Comparadas, in the same order: SQLMelhorRegra
    // indexes both with one counter and checks no length.
    std::vector<std::vector<Cond>> Niveis;
};

// Both end days count, since the times are cut off, and a missing end leaves that side open. A
// Null entry date fails both comparisons, so it can match only a rule with neither date.
constexpr const char* kVigencia = "   AND (R.DATA_INICIAL IS NULL OR TRUNC(:DATA_ENTRADA) >= TRUNC(R.DATA_INICIAL))"
                                  "   AND (R.DATA_FINAL IS NULL OR TRUNC(:DATA_ENTRADA) <= TRUNC(R.DATA_FINAL))";

using enum Cond;

// With all three arguments given, a rule for the same nature and framing without classification
// (level 2) beats one for the same nature and classification without framing (level 3). The last
// level takes a rule with all three columns empty.
const TabelaRegra kICMS{
    "TALVO_FIS.PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS",
    "ID_PARAMETRO_IMP_ENT_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, "
    "ENQUADRAMENTO_ESTABELECIMENTO, DATA_INICIAL, DATA_FINAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, "
    "ALIQUOTA, ALIQUOTA_REDUCAO, PERC_ST_INTERNO, PERC_ST_MVA, PERC_ST_REDUCAO, ALIQUOTA_DIFERIMENTO, USUARIO_CRIACAO, "
    "DATA_CRIACAO, USUARIO_ALTERACAO, DATA_ALTERACAO, ID_CLASSIFICACAO_FISCAL, ALIQUOTA_DIFERENCIAL, CREDITA_ICMS, "
    "CREDITA_ICMS_ST, CREDITA_DIFERENCIAL_ALIQUOTA, FORMATO_ICMS_ST_RETIDO, ALIQUOTA_ORIGEM, ALIQUOTA_ICMS_INTERNO",
    {"NATUREZA_ESTABELECIMENTO", "ENQUADRAMENTO_ESTABELECIMENTO", "ID_CLASSIFICACAO_FISCAL"},
    {{Dado, Dado, Dado}, {Dado, Dado, Vazio}, {Dado, Vazio, Dado}, {Vazio, Dado, Dado},
     {Dado, Vazio, Vazio}, {Vazio, Vazio, Dado}, {Vazio, Dado, Vazio}, {Vazio, Vazio, Vazio}}};

// Levels 2 and 3 do not compare ID_ENTIDADE, so several rules can tie there; the lowest id then
// wins.
const TabelaRegra kIPI{
    "TALVO_FIS.PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_IPI",
    "ID_PARAMETRO_IMP_ENT_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, ID_ENTIDADE, DATA_INICIAL, DATA_FINAL, "
    "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, USUARIO_CRIACAO, DATA_CRIACAO, USUARIO_ALTERACAO, DATA_ALTERACAO, "
    "ID_CLASSIFICACAO_FISCAL, CREDITA_IPI, DEBITA_IPI",
    {"ID_CLASSIFICACAO_FISCAL", "ID_ENTIDADE"},
    {{Dado, Dado}, {Dado, Qualquer}, {Vazio, Qualquer}}};

// An entity of 0 matches a rule without entity at level 1 already, through DadoNvl. An entity of 7
// with no rule of its own reaches that same rule at level 2.
const TabelaRegra kPISCOFINS{
    "TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS", "ID_PARAMETRO_IMP_ENT_PISCOFINS",
    "ID_PARAMETRO_IMP_ENT_PISCOFINS, SEQUENCIAL_CATEGORIA_ENTRADA, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE, "
    "DATA_INICIAL, DATA_FINAL, CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, "
    "ALIQUOTA_COFINS, CREDITO_PRESUMIDO, USUARIO_CRIACAO, DATA_CRIACAO, USUARIO_ALTERACAO, DATA_ALTERACAO, "
    "ID_CLASSIFICACAO_FISCAL, CREDITA_PIS, CREDITA_COFINS",
    {"ID_CLASSIFICACAO_FISCAL", "ENQUADRAMENTO_ESTABELECIMENTO", "ID_ENTIDADE"},
    {{Dado, IgualNvl, DadoNvl}, {Dado, IgualNvl, Vazio}, {Dado, Vazio, Dado}, {Dado, Qualquer, Qualquer},
     {Vazio, Qualquer, Qualquer}}};

// The union of the table's levels, ordered by level (then by rule, so equal levels always give the same rule),
// cut to its first row.
std::string SQLMelhorRegra(const TabelaRegra& T, const std::string& Comum)
{
    std::string sql = std::string("SELECT ") + T.Colunas + " FROM (";
    for (std::size_t n = 0; n < T.Niveis.size(); ++n) {
        // One rule can match at several levels. Its rows differ in PRIORIDADE, so the UNION keeps
        // them all and the sort puts the best level first.
        sql += std::string(n == 0 ? "" : " UNION ") + "SELECT R.*, " + std::to_string(n + 1) + " PRIORIDADE FROM " +
               T.Tabela + " R WHERE R.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA" + Comum + kVigencia;
        for (std::size_t c = 0; c < T.Comparadas.size(); ++c)
            sql += Condicao(T.Comparadas[c], T.Niveis[n][c]);
    }
    // Oracle numbers rows before sorting them, so ROWNUM is tested outside the sorted subquery;
    // inside, it would keep an arbitrary row.
    return sql + " ORDER BY PRIORIDADE, " + T.Chave + ") WHERE ROWNUM = 1";
}

// The reads of the living LeituraEmLote, by table and arguments; null when none lives.
thread_local std::map<std::string, TRetornaRegra>* lidas = nullptr;

// Null has its own mark, so a Null entity and an entity of 0 get different keys. Comum is not part
// of the key, which holds only while each table is always read with the same Comum.
std::string ChaveLeitura(const TabelaRegra& T, const Parametros& Params)
{
    std::string chave = T.Tabela;
    for (const auto& [nome, valor] : Params)
        chave += '\x1f' + nome + (valor.IsNull() ? std::string("\x1e") : '=' + valor.AsString());
    return chave;
}

// The text is set once: each line added would parse the whole statement's parameters again. A database error
// reaches the caller: read as "no rule", a lost connection would tell the clerk that no rule exists.
TRetornaRegra LeRegra(const TabelaRegra& T, const std::string& Comum, const Parametros& Params)
{
    TRetornaRegra regra{Variant(0)};
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().SetText(SQLMelhorRegra(T, Comum));
        // The first level of each table binds all its compared columns, so each name in Params
        // occurs in the text.
        for (const auto& [nome, valor] : Params)
            q.ParamByName(nome).SetValue(valor);
        q.Open();
        if (q.IsEmpty())
            return;
        regra.clear();
        for (int i = 0; i < q.Fields().Count(); ++i)
            regra.push_back(q.Fields()[i].AsVariant());
    });
    return regra;
}

TRetornaRegra MelhorRegra(const TabelaRegra& T, const std::string& Comum, const Parametros& Params)
{
    if (!lidas)
        return LeRegra(T, Comum, Params);
    const std::string chave = ChaveLeitura(T, Params);
    if (const auto lida = lidas->find(chave); lida != lidas->end())
        return lida->second;
    // LeRegra finishes before the entry is made, so a database error stores nothing and the next
    // call reads again. A "no rule" answer is stored like any other.
    return lidas->emplace(chave, LeRegra(T, Comum, Params)).first->second;
}

}

// Decided before the pointer is set: the outermost scope of the thread becomes the owner, and a
// nested one leaves its own map unused.
LeituraEmLote::LeituraEmLote() : dono_(lidas == nullptr)
{
    if (dono_)
        lidas = &lidas_;
}

LeituraEmLote::~LeituraEmLote()
{
    // A nested scope must leave the pointer alone, or the outer one would lose its reads midway.
    // The owner has to clear it, because the map dies with it.
    if (dono_)
        lidas = nullptr;
}

bool RegraEncontrada(const TRetornaRegra& Regra)
{
    return !Regra.empty() && !Regra[0].IsNull() && Regra[0].AsFloat() > 0;
}

// True as soon as a start day is filled in, even a future one; no date is compared here.
bool UtilizaImpostoEntradaAutomatico()
{
    const Variant valor = U_TALVO::PrimeiroValor({"SELECT CASE WHEN INICIO_IMPOSTO_ENTRADA_AUTO IS NOT NULL THEN 1 "
                                                  "ELSE 0 END IMPOSTO_ENTRADA_AUTOMATICO",
                                                  "  FROM TALVO.CONFIG_TALVO"});
    return !valor.IsNull() && valor.AsInteger() == 1;
}

Variant DataInicioImpostoEntradaAutomatico()
{
    Variant inicio = Variant::Null();
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT INICIO_IMPOSTO_ENTRADA_AUTO FROM TALVO.CONFIG_TALVO");
        q.Open();
        if (!q.IsEmpty())
            inicio = Variant(q.Fields()[0].AsDateTime());
    });
    return inicio;
}

TRetornaRegra RetornaRegraICMSEntrada(const Variant& Categoria, const std::string& UfOrigem,
                                      const std::string& UfDestino, const Variant& Natureza,
                                      const Variant& Enquadramento, const Variant& ClassificacaoFiscal,
                                      const Variant& DataEntrada)
{
    // The states are compared at all levels, so a rule for one pair never serves another. The
    // names must equal those in kICMS, because Condicao names each bind after its column.
    return MelhorRegra(kICMS, "   AND R.UF_ORIGEM = :UF_ORIGEM AND R.UF_DESTINO = :UF_DESTINO",
                       {{"SEQUENCIAL_CATEGORIA_ENTRADA", Categoria},
                        {"UF_ORIGEM", Variant(UfOrigem)},
                        {"UF_DESTINO", Variant(UfDestino)},
                        {"NATUREZA_ESTABELECIMENTO", Natureza},
                        {"ENQUADRAMENTO_ESTABELECIMENTO", Enquadramento},
                        {"ID_CLASSIFICACAO_FISCAL", ClassificacaoFiscal},
                        {"DATA_ENTRADA", DataEntrada}});
}

TRetornaRegra RetornaRegraIPIEntrada(const Variant& Categoria, const Variant& ClassificacaoFiscal,
                                     const Variant& Entidade, const Variant& DataEntrada)
{
    return MelhorRegra(kIPI, "",
                       {{"SEQUENCIAL_CATEGORIA_ENTRADA", Categoria},
                        {"ID_CLASSIFICACAO_FISCAL", ClassificacaoFiscal},
                        {"ID_ENTIDADE", Entidade},
                        {"DATA_ENTRADA", DataEntrada}});
}

TRetornaRegra RetornaRegraPISCOFINSEntrada(const Variant& Categoria, const Variant& ClassificacaoFiscal,
                                           const Variant& Enquadramento, const Variant& Entidade,
                                           const Variant& DataEntrada)
{
    return MelhorRegra(kPISCOFINS, "",
                       {{"SEQUENCIAL_CATEGORIA_ENTRADA", Categoria},
                        {"ID_CLASSIFICACAO_FISCAL", ClassificacaoFiscal},
                        {"ENQUADRAMENTO_ESTABELECIMENTO", Enquadramento},
                        {"ID_ENTIDADE", Entidade},
                        {"DATA_ENTRADA", DataEntrada}});
}

}
