// The demo's business rows fill only columns that the system's own code writes: the insert, update
// and merge statements of the areas and of the stand-in packages, and the fields that a form sets on
// the datasets over those tables. A column filled only by the demo is a fact no window would leave
// there, so a reader of it works on the demo and fails on typed data.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tables of orders, manifests, notes, titles and purchase invoices: what a window writes.
const std::set<std::string> kTabelas = {"TALVO_VEN.ITEM_PEDIDO",   "TALVO_VEN.PEDIDO",         "TALVO_VEN.ROMANEIO",
                                        "TALVO_MAT.NOTA_SAIDA",    "TALVO_VEN.ITEM_SAIDA_PRODUTO",
                                        "TALVO_FIN.TITULO_RECEBER", "TALVO_MAT.NOTA_ENTRADA",  "TALVO_MAT.ITEM_ENTRADA"};

// A column and why the check lets the demo fill it.
struct Excecao {
    const char* coluna;
    const char* motivo;
};

// Columns of those tables that the host itself writes, outside the system.
const Excecao kDoHospedeiro[] = {
    {"TALVO_FIN.TITULO_RECEBER.NOSSO_NUMERO_BCOCORRESPONDENTE", "the correspondent bank's return, read by the host"},
    {"TALVO_FIN.TITULO_RECEBER.RETORNADO_CARTEIRA_COBRANCA", "the host's borderô returns a sold title to the portfolio"},
    {"TALVO_MAT.NOTA_ENTRADA.DATA_CRIACAO", "the host's audit stamp of a new row"},
    {"TALVO_VEN.PEDIDO.DATA_CRIACAO", "the host's audit stamp of a new row"},
    {"TALVO_VEN.PEDIDO.USUARIO_CRIACAO", "the host's audit stamp of a new row"},
    {"TALVO_MAT.NOTA_SAIDA.CODIGO_ATIVIDADE_SERVICO", "service notes are typed at the host's point of sale"},
    {"TALVO_MAT.NOTA_SAIDA.DESPESAS_ACESSORIAS", "loose invoices are typed in the host's own window"},
    {"TALVO_MAT.NOTA_SAIDA.OBSERVACOES_ADICIONAIS", "loose invoices are typed in the host's own window"},
    {"TALVO_VEN.PEDIDO.ROTA_MONITORAMENTO_ID", "the host's route planner"},
    {"TALVO_VEN.PEDIDO.ROTA_MONITORAMENTO_POI", "the host's route planner"},
    {"TALVO_VEN.ROMANEIO.POLYLINE_ROTEIRIZADOR", "the host's route planner"},
};

std::string Maiusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::toupper(c); });
    return texto;
}

std::string Le(const fs::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// The string literals of a C++ source joined by spaces: the SQL as the program hands it over.
std::string Literais(const std::string& fonte)
{
    std::string sql;
    for (std::size_t i = 0; i < fonte.size(); ++i) {
        const char c = fonte[i];
        if (c == '/' && i + 1 < fonte.size() && fonte[i + 1] == '/') {
            i = fonte.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < fonte.size() && fonte[i + 1] == '*') {
            i = fonte.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (c == '\'') {
            for (++i; i < fonte.size() && fonte[i] != '\''; ++i)
                if (fonte[i] == '\\')
                    ++i;
        } else if (c == '"') {
            std::string literal;
            for (++i; i < fonte.size() && fonte[i] != '"'; ++i) {
                if (fonte[i] == '\\')
                    ++i;
                literal += fonte[i];
            }
            sql += literal + ' ';
        }
    }
    return Maiusculas(sql);
}

// A table name as written: schema, name and an optional database link, the link dropped.
std::string Tabela(const std::string& nome)
{
    return nome.substr(0, nome.find('@'));
}

// The names in a parenthesised column list starting at the '(' at inicio.
std::vector<std::string> Lista(const std::string& sql, std::size_t inicio)
{
    std::vector<std::string> nomes;
    const std::size_t fim = sql.find(')', inicio);
    if (fim == std::string::npos)
        return nomes;
    static const std::regex nome(R"([A-Z_][A-Z_0-9$#]*)");
    const std::string lista = sql.substr(inicio + 1, fim - inicio - 1);
    for (std::sregex_iterator it(lista.begin(), lista.end(), nome), e; it != e; ++it)
        nomes.push_back(it->str());
    return nomes;
}

// The columns assigned after SET: "A = ..., B = ..." at depth 0, or "(A, B) = (...)".
std::vector<std::string> Atribuicoes(const std::string& sql, std::size_t inicio)
{
    std::vector<std::string> nomes;
    static const std::regex coluna(R"(^\s*(?:[A-Z_][A-Z_0-9]*\.)?([A-Z_][A-Z_0-9$#]*)\s*=)");
    static const std::regex lista(R"(^\s*\()");
    std::size_t i = inicio;
    while (i < sql.size()) {
        std::smatch m;
        const std::string resto = sql.substr(i, 200);
        if (std::regex_search(resto, m, lista)) {
            const auto nomesLista = Lista(sql, i + static_cast<std::size_t>(m.length(0)) - 1);
            nomes.insert(nomes.end(), nomesLista.begin(), nomesLista.end());
        } else if (std::regex_search(resto, m, coluna)) {
            nomes.push_back(m[1].str());
        } else {
            break;
        }
        // Up to the next comma at depth 0, or the end of the assignments.
        int profundidade = 0;
        bool emTexto = false;
        for (i += static_cast<std::size_t>(m.length(0)); i < sql.size(); ++i) {
            const char c = sql[i];
            if (c == '\'')
                emTexto = !emTexto;
            if (emTexto)
                continue;
            if (c == '(')
                ++profundidade;
            else if (c == ')' && --profundidade < 0)
                return nomes;
            else if ((c == ',' && profundidade == 0) || c == ';')
                break;
        }
        if (i >= sql.size() || sql[i] == ';')
            break;
        ++i;
    }
    return nomes;
}

using Colunas = std::map<std::string, std::set<std::string>>;

// What the statements of a text write: INSERT column lists, UPDATE and MERGE assignments. A statement
// whose list the program builds at run time (from a table of columns) shows an empty list: its table
// goes to dinamicas.
void Escritas(const std::string& sql, Colunas& escritas, std::set<std::string>* dinamicas = nullptr)
{
    const auto grava = [&](const std::string& tabela, const std::vector<std::string>& nomes) {
        if (nomes.empty() && dinamicas)
            dinamicas->insert(tabela);
        escritas[tabela].insert(nomes.begin(), nomes.end());
    };
    static const std::regex insere(R"(\bINSERT\b(?:\s*/\*[^*]*\*/)?\s+INTO\s+([A-Z_0-9.$#@]+)\s*(?:[A-Z_][A-Z_0-9]*\s*)?\()");
    static const std::regex atualiza(R"(\bUPDATE\s+([A-Z_0-9.$#@]+)(?:\s+[A-Z_][A-Z_0-9]*)?\s+SET\s)");
    static const std::regex mescla(R"(\bMERGE\s+INTO\s+([A-Z_0-9.$#@]+))");
    static const std::regex quandoMescla(R"(\bWHEN\s+(?:NOT\s+)?MATCHED\s+THEN\s+(UPDATE\s+SET\s|INSERT\s*\())");
    for (std::sregex_iterator it(sql.begin(), sql.end(), insere), e; it != e; ++it) {
        grava(Tabela((*it)[1].str()), Lista(sql, static_cast<std::size_t>(it->position(0) + it->length(0)) - 1));
    }
    for (std::sregex_iterator it(sql.begin(), sql.end(), atualiza), e; it != e; ++it) {
        grava(Tabela((*it)[1].str()), Atribuicoes(sql, static_cast<std::size_t>(it->position(0) + it->length(0))));
    }
    for (std::sregex_iterator it(sql.begin(), sql.end(), mescla), e; it != e; ++it) {
        const std::string tabela = Tabela((*it)[1].str());
        const std::size_t inicio = static_cast<std::size_t>(it->position(0));
        const std::size_t fim = std::min(sql.size(), inicio + 4000);
        const std::string corpo = sql.substr(inicio, fim - inicio);
        for (std::sregex_iterator q(corpo.begin(), corpo.end(), quandoMescla); q != e; ++q) {
            const std::size_t depois = inicio + static_cast<std::size_t>(q->position(0) + q->length(0));
            grava(tabela, (*q)[1].str().front() == 'U' ? Atribuicoes(sql, depois) : Lista(sql, depois - 1));
        }
    }
}

// The fields a source sets on its datasets (FieldByName("X").SetValue(...), a helper's campo("X").Clear()),
// given to every table its SQL reads or writes.
void CamposGravados(const std::string& fonte, const std::string& sql, Colunas& escritas)
{
    static const std::regex campo(R"REGEX(\("([A-Za-z_][A-Za-z_0-9]*)"\)\s*\.\s*(?:SetValue|SetAs[A-Za-z]+|Clear|Assign)\s*\()REGEX");
    static const std::regex tabela(R"(\b(?:FROM|JOIN|INTO|UPDATE)\s+(TALVO[A-Z_0-9]*\.[A-Z_0-9$#]+))");
    std::set<std::string> campos;
    for (std::sregex_iterator it(fonte.begin(), fonte.end(), campo), e; it != e; ++it)
        campos.insert(Maiusculas((*it)[1].str()));
    if (campos.empty())
        return;
    for (std::sregex_iterator it(sql.begin(), sql.end(), tabela), e; it != e; ++it)
        escritas[(*it)[1].str()].insert(campos.begin(), campos.end());
}

// The names a source lists as literals of their own ({"PREV_ALIQUOTA"}, "NUMERO_DI"): the columns of a
// statement built from a table of columns.
std::set<std::string> NomesLiterais(const std::string& fonte)
{
    static const std::regex nome(R"REGEX("([A-Z][A-Z_0-9]+)")REGEX");
    std::set<std::string> nomes;
    for (std::sregex_iterator it(fonte.begin(), fonte.end(), nome), e; it != e; ++it)
        nomes.insert((*it)[1].str());
    return nomes;
}

Colunas EscritasDoCodigo()
{
    Colunas escritas;
    const char* pastas[] = {"core", "billing", "edoc", "printouts", "sales", "finance", "purchasing", "fiscal_xml",
                            "integrations", "hostdb/packages"};
    for (const char* pasta : pastas)
        for (const auto& entrada : fs::recursive_directory_iterator(talvo::test::SourcePath(pasta))) {
            const auto extensao = entrada.path().extension();
            if (extensao != ".cpp" && extensao != ".h")
                continue;
            const std::string fonte = Le(entrada.path());
            const std::string sql = Literais(fonte);
            std::set<std::string> dinamicas;
            Escritas(sql, escritas, &dinamicas);
            CamposGravados(fonte, sql, escritas);
            if (!dinamicas.empty()) {
                const auto nomes = NomesLiterais(fonte);
                for (const auto& tabela : dinamicas)
                    escritas[tabela].insert(nomes.begin(), nomes.end());
            }
        }
    return escritas;
}

// The demo's statements, without comments, split at the semicolons outside quotes.
std::vector<std::string> Comandos(const std::string& texto)
{
    std::vector<std::string> comandos;
    std::string atual;
    bool emTexto = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (!emTexto && c == '-' && i + 1 < texto.size() && texto[i + 1] == '-') {
            i = texto.find('\n', i);
            if (i == std::string::npos)
                break;
            atual += ' ';
            continue;
        }
        if (c == '\'')
            emTexto = !emTexto;
        if (c == ';' && !emTexto) {
            comandos.push_back(Maiusculas(atual));
            atual.clear();
        } else {
            atual += c;
        }
    }
    return comandos;
}

// Each business column the demo fills, with the demo files that fill it.
std::map<std::string, std::set<std::string>> PreenchidasPelaDemo()
{
    std::map<std::string, std::set<std::string>> preenchidas;
    for (const auto& entrada : fs::directory_iterator(talvo::test::SourcePath("hostdb/demo"))) {
        if (entrada.path().extension() != ".sql")
            continue;
        for (const auto& comando : Comandos(Le(entrada.path()))) {
            Colunas escritas;
            Escritas(comando, escritas);
            for (const auto& [tabela, colunas] : escritas)
                if (kTabelas.count(tabela))
                    for (const auto& coluna : colunas)
                        preenchidas[tabela + "." + coluna].insert(entrada.path().filename().string());
        }
    }
    return preenchidas;
}

TEST(ColunasDemo, TheScannerReadsInsertsUpdatesAndMergesAsTheProgramWritesThem)
{
    Colunas escritas;
    Escritas(Literais(R"SRC(q.SQL().Add("INSERT /*PRG# 1*/ INTO TALVO_VEN.PEDIDO (A, ");
                         q.SQL().Add("  B) VALUES (:A, :B)");
                         // "UPDATE TALVO_VEN.PEDIDO SET COMENTADO = 1"
                         s.Execute("UPDATE TALVO_VEN.ROMANEIO R SET R.C = NVL(:C, 0), D = DECODE(:X, 1, 2, 3), "
                                   "(E, F) = (SELECT 1, 2 FROM DUAL) WHERE R.G = 1; UPDATE TALVO_MAT.NOTA_SAIDA@D SET H = 1");
                         s.Execute("MERGE INTO TALVO_FIN.TITULO_RECEBER T USING DUAL ON (1 = 1) "
                                   "WHEN MATCHED THEN UPDATE SET I = 1 WHEN NOT MATCHED THEN INSERT (J, K) VALUES (1, 2)");)SRC"),
             escritas);
    const Colunas esperado = {{"TALVO_VEN.PEDIDO", {"A", "B"}},
                              {"TALVO_VEN.ROMANEIO", {"C", "D", "E", "F"}},
                              {"TALVO_MAT.NOTA_SAIDA", {"H"}},
                              {"TALVO_FIN.TITULO_RECEBER", {"I", "J", "K"}}};
    EXPECT_EQ(escritas, esperado);

    Colunas construidas;
    std::set<std::string> dinamicas;
    Escritas(Literais(R"SRC(U.InsertSQL.Add("INSERT INTO TALVO_MAT.ITEM_ENTRADA (" + colunas + ")");
                            U.ModifySQL.Add("UPDATE TALVO_MAT.NOTA_ENTRADA SET " + atribuicoes);)SRC"),
             construidas, &dinamicas);
    EXPECT_EQ(dinamicas, (std::set<std::string>{"TALVO_MAT.ITEM_ENTRADA", "TALVO_MAT.NOTA_ENTRADA"}));

    Colunas campos;
    const std::string fonte = R"SRC(Q.SQL().Add("SELECT * FROM TALVO_VEN.ITEM_PEDIDO I JOIN TALVO_VEN.PRODUTO P ON 1 = 1");
                                 Q.FieldByName("QUANTIDADE").SetAsFloat(1); campo("rotulo").Clear();
                                 Q.FieldByName("LIDO").AsFloat();)SRC";
    CamposGravados(fonte, Literais(fonte), campos);
    const Colunas lidos = {{"TALVO_VEN.ITEM_PEDIDO", {"QUANTIDADE", "ROTULO"}}, {"TALVO_VEN.PRODUTO", {"QUANTIDADE", "ROTULO"}}};
    EXPECT_EQ(campos, lidos);
}

TEST(ColunasDemo, EveryBusinessColumnTheDemoFillsIsWrittenBySomeWindowOrPackage)
{
    const Colunas escritas = EscritasDoCodigo();
    const auto escrita = [&escritas](const std::string& coluna) {
        const auto ponto = coluna.rfind('.');
        const auto tabela = escritas.find(coluna.substr(0, ponto));
        return tabela != escritas.end() && tabela->second.count(coluna.substr(ponto + 1)) > 0;
    };
    const auto preenchidas = PreenchidasPelaDemo();
    std::set<std::string> excecoes;
    std::string obsoletas;
    const auto confere = [&](const auto& lista) {
        for (const Excecao& e : lista) {
            excecoes.insert(e.coluna);
            if (!preenchidas.count(e.coluna) || escrita(e.coluna))
                obsoletas += std::string("  ") + e.coluna + "\n";
        }
    };
    confere(kDoHospedeiro);
    EXPECT_TRUE(obsoletas.empty()) << "exceções que a demonstração já não pede:\n" << obsoletas;
    std::string semEscritor;
    int quantas = 0;
    for (const auto& [coluna, arquivos] : preenchidas) {
        if (excecoes.count(coluna) || escrita(coluna))
            continue;
        ++quantas;
        semEscritor += "  " + coluna + " (";
        for (const auto& a : arquivos)
            semEscritor += a + (a == *arquivos.rbegin() ? ")\n" : ", ");
    }
    EXPECT_EQ(quantas, 0) << "colunas preenchidas só pela demonstração:\n" << semEscritor;
}

}
