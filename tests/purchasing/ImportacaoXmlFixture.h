/*
 * Prepares the database and the import forms for tests that read a supplier's NF-e or a freight
 * CT-e from sample XML. SetUp stores what is needed to recognise the documents; DadosGravacao and
 * DadosFrete add what saving needs, so a test can leave them out. Importacao or ImportacaoAlterada
 * then loads a sample and returns a bound form, on which InformaCategoria plays the clerk's
 * entries and ErroAoGravar presses the save button. Rows a form looks up while binding must be in
 * place before it is created.
 */
#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"

#include "platform/ui/Component.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A company, a supplier and a carrier with their entities, a purchase and a freight category, two materials
// (one blocked) and the links the supplier's sample NF-e finds.
class ImportacaoXmlTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Each test is a fresh load of the library: no CT-e item parameter learned yet.
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParametroCteGravado = false;
        // Both versions of the form unit keep a flag of their own outside any form, so it outlives
        // the form and the test that raised it. Both are lowered, because tests may use either
        // version.
        U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::ParametroCteGravado = false;
        db.Session().SetCompany(platform::text::Variant(1));
        db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                        {"CGC", "12.345.678/0001-95"}});
        // The tax number is stored as bare digits here and in the supplier row, unlike the
        // company's, which has punctuation. The supplier row points back to this entity through
        // ID_ENTIDADE, so the two have to agree.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 97800}, {"NOME", "Charqueada Exemplo do Sul"}, {"UF", "SP"},
                                         {"CPF_CNPJ", "97800000000108"}, {"ATIVA", 1}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97800}, {"RAZAO_SOCIAL", "Charqueada Exemplo do Sul"},
                                           {"CGC", "97800000000108"}, {"ID_ENTIDADE", 97800}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 97801}, {"NOME", "Transportes Exemplo"}, {"UF", "MS"},
                                         {"CPF_CNPJ", "97801000000122"}, {"ATIVA", 1}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97801}, {"RAZAO_SOCIAL", "Transportes Exemplo"},
                                           {"CGC", "97801000000122"}, {"ID_ENTIDADE", 97801}});
        // Stock is the opposite of freight: category 10 gets FRETE 0 and ESTOQUE 1, category 20
        // gets FRETE 1 and ESTOQUE 0.
        for (const auto& [codigo, descricao, frete] :
             {std::tuple{10, "Compra de mercadorias", 0}, std::tuple{20, "Frete sobre compras", 1}})
            db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", codigo},
                                                           {"SEQUENCIAL_CATEGORIA_ENTRADA", codigo},
                                                           {"DESCRICAO", descricao}, {"FRETE", frete},
                                                           {"ESTOQUE", 1 - frete}});
        // Material codes 97800 and 97801 repeat the supplier codes above but are independent of
        // them. Situation B marks the blocked material, 97802.
        for (const auto& [codigo, nome, situacao] : {std::tuple{97800, "TRASEIRO BOVINO", "D"},
                                                     std::tuple{97801, "FRETE SOBRE COMPRAS", "D"},
                                                     std::tuple{97802, "EMBALAGEM RETIRADA", "B"}})
            db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", codigo}, {"NOME", nome}, {"SITUACAO", situacao},
                                             {"UNIDADE_MEDIDA_PRINCIPAL", "KG"}, {"APLICACAO_DIRETA", 0}});
        // The supplier's own code TRS-01 leads to material 97800, and only for supplier 97800. The
        // freight material has no such link; DadosFrete reaches it through a learned parameter
        // instead.
        db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR",
                  {{"CODIGO_MATERIAL_FORNECEDOR", "TRS-01"}, {"CODIGO_FORNECEDOR", 97800}, {"CODIGO_MATERIAL", 97800}});
        // The supplier's outgoing code 6101 becomes the incoming 2101; both are interstate codes,
        // which fits a supplier in SP and a company in MS. This translation and the two that
        // follow are stored for category 10, so under category 20 they do not apply.
        db.Insert("TALVO_MAT.DEPARA_NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO_DE", "6101"},
                                                         {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                         {"CODIGO_NATUREZA_OPERACAO_PARA", "2101"}});
        db.Insert("TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                  {{"CODIGO_ST_DE", "000"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"CODIGO_ST_PARA", "090"}});
        db.Insert("TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI_DE", "053"},
                                                               {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                               {"CODIGO_SITUACAO_IPI_PARA", "03"}});
    }

    // What a save of the samples needs besides: the company's country, the NF-e model, the index, the unit KG,
    // both materials stocked in room 1 and the IPI codes 050 (taxed) and 003.
    void DadosGravacao()
    {
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}});
        // The company was stored by SetUp without a country, so it is completed by an update. With
        // no WHERE it would also change companies that a test had added before.
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = 1058");
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 55}, {"CODIGO", "55"}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILO"}});
        // The blocked material 97802 gets no stock row.
        for (int material : {97800, 97801})
            db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_ALMOXARIFADO", 1}, {"CODIGO_MATERIAL", material}});
        for (const auto& [codigo, tipo] : {std::pair{"050", 1}, std::pair{"003", 2}})
            db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI",
                      {{"CODIGO_SITUACAO_IPI", codigo}, {"CODIGO_TIPO_TRIBUTACAO", tipo}});
    }

    // What the freight CT-e's unattended save finds: its towns, model, carried notes, learned item, CFOP and rules.
    void DadosFrete()
    {
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 57}, {"CODIGO", "57"}});
        // A CT-e names its towns by IBGE code, so each row ties such a code to the internal town
        // number, for example 5002704 to town 1.
        for (const auto& [id, ibge, nome] :
             {std::tuple{1, 5002704, "CAMPO GRANDE"}, std::tuple{2, 5003207, "CORUMBA"}})
            db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", id}, {"ID_CIDADE", id}, {"CIDADE", nome}, {"UF", "MS"},
                                           {"CODIGO_MUNICIPIO_IBGE", ibge}});
        // These are the notes the CT-e carries, recognised by access key. Each key contains the
        // supplier's 97800000000108 and the note's own number, 000097801 in the first, so a change
        // to the number belongs in the key as well.
        for (const auto& [sequencial, nota, chave] :
             {std::tuple{97810, 97801, "35261297800000000108550010000978011978000010"},
              std::tuple{97811, 97899, "35261297800000000108550010000978991978000996"}})
            db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}, {"CODIGO_EMPRESA", 1},
                                                 {"NOTA_ENTRADA", nota}, {"SERIE", "1"}, {"ESPECIE", "NFE"},
                                                 {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"SITUACAO", "F"},
                                                 {"CHAVE_ACESSO_NFE", chave}});
        // Stands for an item learned from an earlier import: a freight line described as FRETE
        // goes to material 97801 with its unit, tax codes and rates, so nobody has to choose them.
        // The 12 per cent of ICMS is the same as in the ICMS rule below.
        db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
                  {{"ID_PARAMETRO_IMPORT_XML_CTE", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                   {"MATERIAL_DESCRICAO_DE", "FRETE"}, {"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA", "KG"},
                   {"CST_ICMS", "090"}, {"ALIQUOTA_ICMS", 12}, {"CST_IPI", "03"}, {"ALIQUOTA_IPI", 0},
                   {"CST_PIS_COFINS", "70"}, {"ALIQUOTA_PIS", 0}, {"ALIQUOTA_COFINS", 0}});
        // The carrier's 5353 becomes 1353, both codes for operations within one state, as the MS
        // to MS rule below requires.
        db.Insert("TALVO_MAT.DEPARA_NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO_DE", "5353"},
                                                         {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                                                         {"CODIGO_NATUREZA_OPERACAO_PARA", "1353"}});
        // The rule is looked up by the translated code: it holds 1353, not the 5353 written in the
        // document. It is also tied to category 20, to both states and to tax code 090, so
        // changing one of these in the other rows has to be followed here.
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20}, {"UF_ORIGEM", "MS"},
                   {"UF_DESTINO", "MS"}, {"CODIGO_NATUREZA_OPERACAO", 1353}, {"CODIGO_SITUACAO_TRIBUTARIA", "090"},
                   {"ALIQUOTA", 12}, {"CREDITA_ICMS", 1}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 1},
                                                      {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                                                      {"CODIGO_SITUACAO_TRIBUTARIA", "49"}, {"ALIQUOTA", 0},
                                                      {"CREDITA_IPI", 0}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "70"}, {"CREDITA_PIS", 0}, {"CREDITA_COFINS", 0}});
        // SetUp creates the material without a room; the save of the freight item finds room 1
        // through this.
        db->Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 1 WHERE CODIGO_MATERIAL = 97801");
        // A factor of 1 from KG to KG leaves quantities unchanged.
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"},
                                                  {"FATOR_CONVERSAO", 1}, {"UNIDADE_DEFAULT", 1}});
    }

    static std::string Amostra(const std::string& Nome) { return std::string(talvo::test::SourcePath("tests/purchasing/data")) + "/" + Nome; }

    // The import form as the chooser leaves it: the protocol's fields set and the document bound.
    template <class Form = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>
    platform::ui::Owned<Form> Importacao(const std::string& Arquivo, const std::string& Especie,
                                         platform::ui::Component* Dono = nullptr)
    {
        platform::ui::Owned<Form> form(platform::ui::Create<Form>(Dono));
        // The company, its state and the document kind must be set, and the XML loaded, before
        // ExecutaWS, which binds the document using them. The template parameter lets a test ask
        // for the V2 form, which has the same members; by default the V3 form is made.
        form->CodigoEmpresa = 1;
        form->UfEmpresa = "MS";
        form->nEspecie = Especie;
        form->XMLDocument1->LoadFromFile(Amostra(Arquivo));
        form->ExecutaWS(Especie);
        return form;
    }

    // The sample with one text of it written otherwise, bound as the chooser binds it.
    template <class Form = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>
    platform::ui::Owned<Form> ImportacaoAlterada(const std::string& Arquivo, const std::string& Especie,
                                                 const std::string& De, const std::string& Para)
    {
        // Read in binary so that line ends and accented bytes reach the parser as they are in the
        // file. The text to be replaced must therefore match the file's bytes exactly.
        std::ifstream entrada(Amostra(Arquivo), std::ios::binary);
        std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
        const auto posicao = texto.find(De);
        // Without this stop, a sample that no longer holds the text would be imported unaltered
        // and the test could pass for the wrong reason.
        if (posicao == std::string::npos)
            throw std::runtime_error(Arquivo + " has no " + De);
        // Only the first occurrence is replaced, so a text that appears several times needs enough
        // context around it to pick the right one. The new text may be of another length.
        texto.replace(posicao, De.size(), Para);
        platform::ui::Owned<Form> form(platform::ui::Create<Form>(nullptr));
        form->CodigoEmpresa = 1;
        form->UfEmpresa = "MS";
        form->nEspecie = Especie;
        form->XMLDocument1->LoadFromXML(texto);
        form->ExecutaWS(Especie);
        return form;
    }

    // "&Importar" expected to fail: its error's text.
    static std::string ErroAoGravar(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
    {
        try {
            // The handler is called directly with its own button as sender, so an exception
            // arrives here instead of in the form's event handling.
            Form.B_GravaClick(Form.B_Grava);
        } catch (const std::exception& e) {
            return e.what();
        }
        // A save that succeeds gives an empty text, so a test expecting a failure must compare the
        // message itself. Exceptions not derived from std::exception pass through.
        return "";
    }

    // The clerk's entry date and category, left as the category edit is left.
    static void InformaCategoria(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const std::string& Data,
                                 const std::string& Categoria)
    {
        Form.edt_Data->SetText(Data);
        Form.edt_CategoriaEntrada->SetText(Categoria);
        // The exit handler runs last so that it finds both the date and the category already
        // filled in.
        Form.edt_CategoriaEntradaExit(Form.edt_CategoriaEntrada);
    }
};
