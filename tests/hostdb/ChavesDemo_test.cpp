#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "tests/hostdb/RecusaChave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace hostdb {
namespace {

using teste::Recusa;

std::string Texto(const platform::text::Variant& valor) { return valor.IsNull() ? std::string() : valor.AsString(); }

// The demo database, loaded once for every check of its keys.
class ChavesDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db_ = std::make_unique<Fixture>();
        LoadDemo(db_->Session());
    }
    static void TearDownTestSuite() { db_.reset(); }
    static platform::db::Session& Db() { return db_->Session(); }

    // The state codes each CNPJ or CPF of the master data is registered in.
    static std::map<std::string, std::set<std::string>> Partes()
    {
        std::map<std::string, std::set<std::string>> partes;
        for (const char* tabela : {"TALVO_FIS.EMPRESA", "TALVO_MAT.FORNECEDOR", "TALVO_FIN.CLIENTE", "TALVO_VEN.TRANSPORTADORA"})
            for (const auto& row : Db().Execute(std::string("SELECT LPAD(TALVO.SO_NUMERO(CGC), 14, '0'), UF FROM ") +
                                                tabela + " WHERE CGC IS NOT NULL")
                                         .rows)
                if (const auto uf = teste::kCodigosUf.find(Texto(row[1])); uf != teste::kCodigosUf.end())
                    partes[Texto(row[0])].insert(uf->second);
        return partes;
    }

private:
    static inline std::unique_ptr<Fixture> db_;
};

// A column named for an access key holds nothing else; a password, a flag or a kind of key is no key.
bool ColunaDeChave(const std::string& coluna)
{
    static const std::regex outra("(SENHA|CONSULTA|TIPO)_.*|.*_PIX");
    return coluna.find("CHAVE") != std::string::npos && !std::regex_match(coluna, outra);
}

// Every key of every table, found by its column's name and by its shape (44 digits, alone or inside a
// document), is one SEFAZ would take: a state where its issuer is registered, a month, the issuer's
// CNPJ with right check digits, the model, the emission form and the check digit.
TEST_F(ChavesDemoTest, EveryKeyOfEveryTableIsOneSefazWouldTake)
{
    const auto partes = Partes();
    const std::regex chave("(^|[^0-9])([0-9]{44})(?![0-9])");
    std::set<std::string> colunasComChave;
    const auto colunas = Db().Execute("SELECT C.OWNER, C.TABLE_NAME, C.COLUMN_NAME FROM ALL_TAB_COLUMNS C "
                                      "JOIN ALL_TABLES T ON T.OWNER = C.OWNER AND T.TABLE_NAME = C.TABLE_NAME "
                                      "WHERE T.TEMPORARY = 'N' AND NVL(C.DATA_TYPE, 'VARCHAR2') NOT IN ('NUMBER', 'DATE', 'BLOB') "
                                      "ORDER BY 1, 2, 3");
    for (const auto& coluna : colunas.rows) {
        const std::string nome = Texto(coluna[0]) + "." + Texto(coluna[1]) + "." + Texto(coluna[2]);
        const bool deChave = ColunaDeChave(Texto(coluna[2]));
        const auto valores = Db().Execute("SELECT " + Texto(coluna[2]) + " FROM " + Texto(coluna[0]) + "." +
                                          Texto(coluna[1]) + " WHERE " + Texto(coluna[2]) + " IS NOT NULL");
        for (const auto& valor : valores.rows) {
            const std::string texto = Texto(valor[0]);
            if (deChave && (texto.size() != 44 || !teste::SoDigitos(texto)))
                ADD_FAILURE() << nome << ": '" << texto << "' não é uma chave de acesso";
            for (std::sregex_iterator m(texto.begin(), texto.end(), chave), fim; m != fim; ++m) {
                const std::string k = (*m)[2];
                colunasComChave.insert(nome);
                if (const std::string recusa = Recusa(k); !recusa.empty()) {
                    ADD_FAILURE() << nome << " " << k << ": " << recusa;
                    continue;
                }
                // An issuer the company has no record of yet (a note addressed to it) is only checked by the rule.
                const auto parte = partes.find(k.substr(6, 14));
                if (parte != partes.end() && !parte->second.count(k.substr(0, 2)))
                    ADD_FAILURE() << nome << " " << k << ": o emitente " << k.substr(6, 14) << " não é da UF " << k.substr(0, 2);
            }
        }
    }
    for (const char* esperada : {"TALVO_NFE.NOTA_FISCAL.CHAVE_ACESSO", "TALVO_MAT.NOTA_ENTRADA.CHAVE_ACESSO_NFE",
                                 "TALVO_FIS.CTE.CHAVE_ACESSO", "TALVO_FIS.MDFE.CHAVE_ACESSO", "TALVO_PDV.CUPOM.CHAVE_ACESSO",
                                 "TALVO_FIS.MDE_XMLNFE.ARQUIVO_XML"})
        EXPECT_TRUE(colunasComChave.count(esperada)) << "the walk found no key in " << esperada;
}

// The key of a document is built from that document: its issuer (the company for what the company issues,
// the supplier for a purchase note) and its emission form.
TEST_F(ChavesDemoTest, EachDocumentsKeyIsBuiltFromItsIssuerAndEmissionForm)
{
    struct Documentos {
        const char* nome;
        const char* sql;  // key, issuer's CNPJ, emission form (NULL: not recorded)
    };
    const Documentos documentos[] = {
        {"NF-e da empresa",
         "SELECT NF.CHAVE_ACESSO, E.CGC, NVL(NF.FORMA_EMISSAO, 1) FROM TALVO_NFE.NOTA_FISCAL NF "
         "LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
         "LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
         "LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NVL(NF.CODIGO_EMPRESA, NVL(NS.CODIGO_EMPRESA, NE.CODIGO_EMPRESA)) "
         "WHERE NF.CHAVE_ACESSO IS NOT NULL"},
        {"nota de compra",
         "SELECT NE.CHAVE_ACESSO_NFE, F.CGC, NULL FROM TALVO_MAT.NOTA_ENTRADA NE "
         "JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR WHERE NE.CHAVE_ACESSO_NFE IS NOT NULL"},
        {"CT-e da empresa",
         "SELECT C.CHAVE_ACESSO, E.CGC, NVL(C.FORMA_EMISSAO, 1) FROM TALVO_FIS.CTE C "
         "LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA WHERE C.CHAVE_ACESSO IS NOT NULL"},
        {"MDF-e da empresa",
         "SELECT M.CHAVE_ACESSO, E.CGC, NVL(M.FORMA_EMISSAO, 1) FROM TALVO_FIS.MDFE M "
         "LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = M.CODIGO_EMPRESA WHERE M.CHAVE_ACESSO IS NOT NULL"},
        {"NFC-e da empresa",
         "SELECT C.CHAVE_ACESSO, E.CGC, NVL(C.TIPO_EMISSAO_NFCE, 1) FROM TALVO_PDV.CUPOM C "
         "LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA WHERE C.CHAVE_ACESSO IS NOT NULL"},
        {"nota destinada",
         "SELECT CHAVE_ACESSO, CNPJ_EMITENTE, NULL FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE CHAVE_ACESSO IS NOT NULL"},
    };
    for (const auto& d : documentos) {
        const auto linhas = Db().Execute(d.sql).rows;
        EXPECT_FALSE(linhas.empty()) << d.nome;
        for (const auto& l : linhas) {
            const std::string k = Texto(l[0]);
            const std::string emitente = Texto(l[1]);
            std::string cnpj;
            for (const char c : emitente)
                if (c >= '0' && c <= '9')
                    cnpj += c;
            if (k.size() != 44)
                continue;  // the walk over every table reports it
            EXPECT_EQ(k.substr(6, 14), std::string(14 - std::min<std::size_t>(cnpj.size(), 14), '0') + cnpj)
                << d.nome << " " << k << ": a chave não é do emitente " << emitente;
            if (!l[2].IsNull()) {
                EXPECT_EQ(k.substr(34, 1), Texto(l[2])) << d.nome << " " << k << ": a chave não é da forma de emissão";
            }
        }
    }
}

}
}
