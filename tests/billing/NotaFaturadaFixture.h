/*
 * Fills a test database with one company, its customer, carrier, product and a manifest of two
 * invoices, and sets a known server time and an empty output folder. SetUp prepares the session,
 * clock and folder, then calls Insere, which writes the master rows and uses Nota and Item for the
 * invoices and their lines. Rows are tied together by literal keys, so a changed key must be
 * changed wherever it is referred to. Derived fixtures call this SetUp first and then add to or
 * update its rows.
 */
#pragma once

#include "tests/core/CoreFixture.h"

#include "platform/os/Files.h"
#include "platform/text/DateTime.h"

#include <filesystem>

// A billed manifest of company 1 (branch FRIG) with two notes: 501 (items CST 41 and 00,
// PIS CST 1, a carrier "ISENTO") and 502 (CST 60 with ST, PIS CST 7, no carrier).
class NotaFaturadaTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The core fixture comes first because every step below works through db.
        CoreTest::SetUp();
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        // Makes the server's time 5 March 2024, 14:07:09, the same day Nota writes as issue and
        // departure date.
        db->SetServerClock(&relogio);
        pasta = std::filesystem::temp_directory_path() / "nfe_saida";
        // Clears what an earlier run left behind; a folder that doesn't exist is no error here.
        // The path must be set before Insere, which stores it in PASTA_DESTINO_NFE.
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        Insere();
    }

    void Insere()
    {
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Demonstração Ltda"},
                                        {"RAMO_ATIVIDADE", "FRIG"}, {"UF", "MS"}, {"CIDADE", "CAMPO GRANDE"},
                                        {"CGC", "12.345.678/0001-95"}, {"CEP", "79000-000"},
                                        {"INSCRICAO_ESTADUAL", "283456789"}, {"TIPO_PESSOA", "J"},
                                        {"ENDERECO", "Rua das Carnes"}, {"NUMERO", "100"}, {"BAIRRO", "Centro"},
                                        {"FONE", "(67) 3333-4444"}});
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"CIDADE", "CAMPO GRANDE"}, {"UF", "MS"},
                                       {"CODIGO_IBGE", 5002704}});
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 2}, {"CIDADE", "SÃO PAULO"}, {"UF", "SP"},
                                       {"CODIGO_IBGE", 3550308}});
        // Links each postal code to a town: the company's 79000-000 to Campo Grande and the
        // customer's 01000-000 to São Paulo. The customer row names no town itself, so its postal
        // code is what leads to one.
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79000-000"}, {"CODIGO_CIDADE", 1}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "01000-000"}, {"CODIGO_CIDADE", 2}});
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}, {"CODIGO_BACEN", 1058}});
        // Only name and country are set here; the address of this customer is in the CLIENTE row
        // that points to entity 10.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}, {"CODIGO_PAIS", 1058}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"ID_ENTIDADE", 10}, {"RAZAO_SOCIAL", "Açougue Bom Corte"},
                                        {"TIPO_PESSOA", "J"}, {"CGC", "11.222.333/0001-81"},
                                        {"INSCRICAO_ESTADUAL", "110042490114"}, {"ENDERECO", "Av. Paulista"},
                                        {"NUMERO", "1500"}, {"BAIRRO", "Bela Vista"}, {"CEP", "01000-000"},
                                        {"UF", "SP"}, {"FONE", "11 5555-6666"}});
        // The spaces around the address in IP_NFE are part of the stored value, so code that needs
        // the bare address has to trim it. This is the only parameter row inserted here, and
        // FretesCTRCTest updates it without a WHERE clause.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"UTILIZA_NFE", 1}, {"IDENTIFICACAO_AMBIENTE_NFE", 2},
                                           {"TIPO_EMISSOR", 2}, {"PASTA_DESTINO_NFE", pasta.string()},
                                           {"IP_NFE", " 127.0.0.1 "}, {"PORTA_NFE", "8085"},
                                           {"IMPRIME_DANFE_CONFERENCIA", 0}, {"VERSAO_XML_NFE", "4.00"},
                                           {"VERSAO_PROCESSO_EMISSAO_NFE", "Talvo 1.0"}, {"EXIBE_VALOR_FRETE_NFE", 1},
                                           {"EXIBE_PESO_NFE_SAIDA", 1}, {"CASA_DECIMAL_PESO_NFE", 3}, {"SERIE", "1"}});
        db.Insert("TALVO.CONFIG_TALVO", {{"CONTROLA_FORMULARIO", 1}, {"FORMA_FATURAMENTO", "P"},
                                         {"FATURAMENTO_MANUAL", 1}, {"RECUPERA_IPI", 0}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"DESCRICAO", "Venda"}});
        // The state registration holds the word ISENTO in place of a number, which covers the
        // exempt case for invoice 501, the one that uses this carrier.
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 9}, {"RAZAO_SOCIAL", "Transportes Rápidos"},
                                               {"CGC", "22.333.444/0001-90"}, {"INSCRICAO_ESTADUAL", "ISENTO"},
                                               {"TIPO_PESSOA", "J"}, {"ENDERECO", "Rod. BR-163"}, {"NUMERO", "km 5"},
                                               {"CIDADE", "Campo Grande"}, {"UF", "MS"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_EMPRESA", 1},
                                         {"PLACA_VEICULO", "ABC-1234"}, {"UF_PLACA", "MS"}, {"NUMERO_LACRE", "L77"}});
        // One order for each invoice, both on manifest 40 and for customer 77. The order number
        // differs from the key: 61 becomes 1061 and 62 becomes 1062.
        for (int pedido : {61, 62})
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_CLIENTE", 77}, {"SITUACAO", "F"},
                                           {"NUMERO_PEDIDO", pedido + 1000}});
        // Items refer to the key 3000, not to the product code 300.
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3000}, {"CODIGO_PRODUTO", 300},
                                        {"DESCRICAO_FATURAMENTO", "Picanha resfriada"},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"ID_CLASSIFICACAO_FISCAL", 1}});
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 1}, {"CODIGO_NCM", "0201.30.00"}});
        // The total is passed in and not summed from the items, so changing an Item call leaves
        // the invoice value as it was.
        Nota(501, 61, 9, 1001.5);
        Nota(502, 62, Variant::Null(), 250);
        Item(1, 501, "041", "001", 10, 50.0);
        Item(2, 501, "000", "001", 2, 50.0);
        Item(3, 502, "060", Variant::Null(), 5, 50.0);
        // Sets tax columns that Item doesn't write, so it must run after the items exist. For item
        // 2 the base is 2 x 50 = 100, and 12 percent of it is 12.
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET BASE_CALCULO_ICMS = 100, ALIQUOTA_ICMS_NFE = 12,"
                    " VALOR_ICMS_NFE = 12 WHERE ID_ITEM_SAIDA_PRODUTO = 2");
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET MODALIDADE_ICMS_ST = 4, BASE_CALCULO_ICMS_ST = 300,"
                    " ALIQUOTA_ICMS_ST = 17, VALOR_ICMS_ST = 21 WHERE ID_ITEM_SAIDA_PRODUTO = 3");
    }

    using Variant = platform::text::Variant;

    void Nota(int sequencial, int pedido, Variant transportadora, double valor)
    {
        // Other numbers are derived from the key: 501 gives fiscal id 8501 and invoice number 101,
        // 502 gives 8502 and 102. Keys must stay above 400 for the invoice number to be positive.
        // A null carrier stores an invoice without one.
        db.Insert("TALVO_MAT.NOTA_SAIDA",
                  {{"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", sequencial + 8000},
                   {"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 40}, {"NOTA_SAIDA", sequencial - 400},
                   {"SERIE", "1"}, {"ORIGEM", "F"}, {"SITUACAO", "G"}, {"ESPECIE", "NF"},
                   {"DATA_EMISSAO", platform::text::EncodeDate(2024, 3, 5)},
                   {"DATA_SAIDA", platform::text::EncodeDate(2024, 3, 5)}, {"TOTAL_PRODUTOS", valor},
                   {"VALOR_TOTAL", valor}, {"QUANTIDADE_VOLUMES", 3}, {"ESPECIE_VOLUMES", "CARNE BOVINA"},
                   {"PESO_LIQUIDO", 12.3456}, {"PESO_BRUTO", 13}, {"CODIGO_CLIENTE", 77},
                   {"SEQUENCIAL_TRANSPORTADORA", transportadora}, {"TIPO_FRETE", "C"}, {"FRETE", 0},
                   {"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"OBSERVACOES", "Conferir na entrega"}});
        // Each invoice gets one tax row with a fixed debit of 1.65, whatever its value.
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"CODIGO_TIPO_IMPOSTO", 3},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 2}, {"IMPOSTO_DEBITADO", 1.65}});
    }

    void Item(int id, int nota, const char* cst, Variant pis, double quantidade, double preco)
    {
        // Quantity doubles as weight, since the unit is KG. The PIS base is quantity times price
        // and its value is left unrounded: item 1 gives 10 x 50 = 500 and 8.25, item 3 gives 250
        // and 4.125. The rate appears twice, as 1.65 percent and as the factor 0.0165, and both
        // must change together. A null pis empties only the PIS situation code; base, rate and
        // value are still written.
        db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO",
                  {{"ID_ITEM_SAIDA_PRODUTO", id}, {"SEQUENCIAL_NOTA_SAIDA", nota}, {"SEQUENCIAL_PRODUTO", 3000},
                   {"CODIGO_NATUREZA_OPERACAO", 6101}, {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"TIPO_UNIDADE_MEDIDA", "P"},
                   {"QUANTIDADE", quantidade}, {"PESO", quantidade}, {"VALOR_UNITARIO", preco},
                   {"SITUACAO_TRIBUTARIA_ICMS", cst}, {"SITUACAO_TRIBUTARIA_PIS", pis},
                   {"BASE_CALCULO_PIS", quantidade * preco}, {"ALIQUOTA_PERCENTUAL_PIS", 1.65},
                   {"VALOR_PIS_NFE", quantidade * preco * 0.0165}, {"SITUACAO_TRIBUTARIA_COFINS", "007"}});
    }

    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2024, 3, 5, 14, 7, 9)};
    // Empty until SetUp assigns it. The folder stays on disk after a test and is cleared by the
    // next SetUp.
    std::filesystem::path pasta;
};
