/*
 * Checks the dialog that lists notes issued in EPEC contingency and sends the ticked ones again:
 * which notes it lists, what its ticks, counters and log show, and how a note's items are rebuilt
 * before sending. Set-up adds a second pending note beside the demo's and registers both with the
 * manager, so that a sent note can move from 'P' to 'A'. The steps of a test run in a callback
 * while the modal dialog is open over the console. Results are read there from the dialog's own
 * dataset, or from the database once the dialog has closed.
 */
#include "tests/edoc/EDocFixture.h"

#include "edoc/U_eDocContingenciaEPEC.h"

#include <tuple>

using namespace platform::ui;
using platform::text::Variant;

// Demo note 35001 was sent in EPEC and is left in processing; 35002, a copy, is another.
class EDocContingenciaEPECTest : public EDocTest {
protected:
    // Note 35001 is not inserted here, so the base set-up has to run first. The copy gets the
    // three rows the tests rely on: the note, its outgoing invoice and one item.
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO, "
                    "TIPO_DOCUMENTO, ORIGEM, SEQUENCIAL_NOTA, NUMERO_DOCUMENTO, SERIE, ESPECIE, CODIGO_EMPRESA, "
                    "VALOR_TOTAL, ID_ENTIDADE_DEST, NOME_DEST) VALUES (35002, "
                    "'50261211222333000181550010000350024000350026', 'P', 4, 1, 'F', 35002, 35002, '1', 'NF', 1, 50, "
                    "3001, 'Casa de Carnes Paulista Ltda')");
        // The invoice and the note point at each other, through ID_NOTA_FISCAL here and
        // SEQUENCIAL_NOTA above. Both sides use 35002, so one number can be followed through the
        // tables.
        db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, "
                    "NOTA_SAIDA, SERIE, ORIGEM, SITUACAO, ESPECIE, CODIGO_CLIENTE, VALOR_TOTAL) "
                    "VALUES (35002, 1, 35002, 35002, '1', 'F', 'G', 'NF', 3001, 50)");
        // The item's id and its tax code '090' are what the resolving test later looks for in
        // ITEM_NOTA, so changing either here breaks that test.
        db->Execute("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                    "CODIGO_PRODUTO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, SITUACAO_TRIBUTARIA_ICMS) "
                    "VALUES (35002, 35002, 300, 'KG', 1, 50, '090')");
        for (int id : {35001, 35002})
            manager.RegistraEPEC(Chave(id));
    }
    // The dialog over the console, the steps run while it is shown.
    void NoDialogo(const std::function<void(TF_eDocContingenciaEPEC&)>& passos)
    {
        // The handler has to be registered before the click, because the click shows the dialog
        // modally and returns once the handler has closed it. The cast to a reference throws
        // std::bad_cast when the form shown is of another class, so the steps cannot run on the
        // wrong dialog.
        NoConsole([&](TF_eDoc& f) {
            driver.OnModal("F_eDocContingenciaEPEC", [&](Form& janela) {
                passos(dynamic_cast<TF_eDocContingenciaEPEC&>(janela));
                janela.Close();
            });
            f.btnContingencia->click();
        });
    }
    // Reads the ticks by walking the dialog's dataset from the first row, which leaves the cursor
    // at the end. The map is keyed by note id, so it says nothing about the order of the rows, and
    // a note listed twice would show up as one entry.
    static std::map<int, int> Marcas(TF_eDocContingenciaEPEC& d)
    {
        std::map<int, int> marcas;
        for (d.Q_Nota.First(); !d.Q_Nota.Eof(); d.Q_Nota.Next())
            marcas[d.Q_Nota.FieldByName("ID_NOTA_FISCAL").AsInteger()] = d.Q_Nota.FieldByName("SEL").AsInteger();
        return marcas;
    }
    // Ticks or unticks one note as the grid would, by putting its row in edit mode and posting it.
    // A failed ASSERT in this helper returns from the helper alone; the calling test is marked as
    // failed but goes on with its next step.
    static void Marca(TF_eDocContingenciaEPEC& d, int id, int sel)
    {
        ASSERT_TRUE(d.Q_Nota.Locate("ID_NOTA_FISCAL", Variant(id)));
        d.Q_Nota.Edit();
        d.Q_Nota.FieldByName("SEL").SetValue(Variant(sel));
        d.Q_Nota.Post();
    }
};

// Follows both notes through one run with 35002 unticked: the database changes at once, the list's
// ticks only when the notes are located again.
TEST_F(EDocContingenciaEPECTest, OnlyTheTickedNotesAreTransmittedAndTheyStayListed)
{
    // The expectations live inside the callback. If the dialog did not open they would not run and
    // could not fail, so this flag proves that they did.
    bool mostrado = false;
    NoDialogo([&](TF_eDocContingenciaEPEC& d) {
        mostrado = true;
        // Both notes are pending and start ticked. The counters agree: none of 2 sent, and 2
        // counted under errors.
        EXPECT_EQ(Marcas(d), (std::map<int, int>{{35001, 1}, {35002, 1}}));
        EXPECT_EQ(d.lblTransmQTD->Caption, "0 / 2");
        EXPECT_EQ(d.lblErrosQTD->Caption, "2");
        // Inverting twice must lead back to the start: 1,1 becomes 0,0 and then 1,1 again.
        d.b_InverterSelecao->click();
        EXPECT_EQ(Marcas(d), (std::map<int, int>{{35001, 0}, {35002, 0}}));
        d.b_InverterSelecao->click();
        EXPECT_EQ(Marcas(d), (std::map<int, int>{{35001, 1}, {35002, 1}}));
        // Leaving one of the two notes unticked lets the run show both outcomes: 35001 goes to 'A'
        // and 35002 stays at 'P'.
        Marca(d, 35002, 0);
        d.B_Grava->click();
        EXPECT_EQ(Situacao(35001), "A");
        EXPECT_EQ(Situacao(35002), "P");
        // The run leaves the list as it was ticked; the sent counter follows the console.
        EXPECT_EQ(Marcas(d), (std::map<int, int>{{35001, 1}, {35002, 0}}));
        EXPECT_EQ(d.lblTransmQTD->Caption, "1 / 2");
        // Locating again: the authorised note stays listed, unticked; the counters follow.
        d.b_localiza->click();
        // The ticks are set anew from each note's state. 35002 is still pending, so it is ticked
        // again although the user had unticked it.
        EXPECT_EQ(Marcas(d), (std::map<int, int>{{35001, 0}, {35002, 1}}));
        EXPECT_EQ(d.lblAutorizadosQTD->Caption, "1");
        EXPECT_EQ(d.lblErrosQTD->Caption, "1");
        EXPECT_EQ(d.lblTransmQTD->Caption, "1 / 2");
        const auto log = d.RichProgresso->Lines();
        // front() and back() on an empty log would be undefined behaviour, so this has to be an
        // ASSERT that leaves the callback.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.front(), "Aguarde o processamento em vermelho");
        EXPECT_EQ(log.back(), "Processo Concluído");
        // The run must leave the dialog ready for another one: button enabled, sending flag down
        // and the focus on the log.
        EXPECT_TRUE(d.B_Grava->Enabled);
        EXPECT_FALSE(d.vEnviandoSefaz);
        EXPECT_TRUE(d.RichProgresso->Focused());
    });
    EXPECT_TRUE(mostrado);
    // Both notes were registered with the manager, so a second request here would mean that the
    // unticked 35002 was sent too.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/resolve"), 1) << "only the ticked note is resolved";
}

// The model column reads the note's document model; a note without one is an NF-e.
TEST_F(EDocContingenciaEPECTest, TheModelColumnIsTheNotesDocumentModel)
{
    // Code '01' differs from the default on purpose. Only 35002 is linked to this model, so 35001
    // has to fall back to "55".
    db->Execute("INSERT INTO TALVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) "
                "VALUES (35900, '01', 'Nota Fiscal modelo 1')");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 35900 WHERE ID_NOTA_FISCAL = 35002");
    NoDialogo([&](TF_eDocContingenciaEPEC& d) {
        std::map<int, std::string> modelos;
        for (d.Q_Nota.First(); !d.Q_Nota.Eof(); d.Q_Nota.Next())
            modelos[d.Q_Nota.FieldByName("ID_NOTA_FISCAL").AsInteger()] = d.Q_Nota.FieldByName("MODELO").AsString();
        EXPECT_EQ(modelos, (std::map<int, std::string>{{35001, "55"}, {35002, "01"}}));
    });
}

// The list shows what the NF-e row keeps, also for a note of an incoming invoice, in the order of its number.
TEST_F(EDocContingenciaEPECTest, TheListShowsTheNFeRowsOwnNumberSeriesAndRecipientInNumberOrder)
{
    // The row's values differ from those of its invoice, so the source of each column can be told:
    // number 12 and series '7' here against 99999 and '9' on the incoming invoice.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO, "
                "TIPO_DOCUMENTO, ORIGEM, SEQUENCIAL_NOTA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_EMISSAO, "
                "ID_ENTIDADE_DEST, NOME_DEST) VALUES (35003, '50261211222333000181550010000350034000350031', 'P', 4, 0, "
                "'ES', 35003, 12, '7', 'NFE', TO_DATE('15/12/2026', 'DD/MM/YYYY'), 3001, 'Remetente da Entrada')");
    db->Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                "ID_NOTA_FISCAL) VALUES (35003, 1, 99999, '9', 35003)");
    NoDialogo([&](TF_eDocContingenciaEPEC& d) {
        std::vector<std::tuple<int, int, std::string, std::string, std::string, std::string>> linhas;
        for (d.Q_Nota.First(); !d.Q_Nota.Eof(); d.Q_Nota.Next())
            linhas.emplace_back(d.Q_Nota.FieldByName("ID_NOTA_FISCAL").AsInteger(),
                                d.Q_Nota.FieldByName("NUMERO_DOCUMENTO").AsInteger(),
                                d.Q_Nota.FieldByName("SERIE").AsString(), d.Q_Nota.FieldByName("ESPECIE").AsString(),
                                d.Q_Nota.FieldByName("NOME_DEST").AsString(), d.Q_Nota.FieldByName("RAZAO").AsString());
        const std::string cliente = "Casa de Carnes Paulista Ltda";
        // Number 12 puts 35003 first, while an order by id would put it last. In that row
        // NOME_DEST is the name kept on the note and RAZAO the name of entity 3001; for the two
        // other notes both are the same.
        EXPECT_EQ(linhas, (std::vector<std::tuple<int, int, std::string, std::string, std::string, std::string>>{
                              {35003, 12, "7", "NFE", "Remetente da Entrada", cliente},
                              {35001, 35001, "1", "NF", cliente, cliente},
                              {35002, 35002, "1", "NF", cliente, cliente}}));
    });
}

// Shows that resolving a note first writes its ITEM_NOTA rows from the source items, and that the
// unticked note gets neither items nor a new state.
TEST_F(EDocContingenciaEPECTest, ResolvingRegeneratesTheTickedNotesFromTheirItemsFirst)
{
    NoDialogo([&](TF_eDocContingenciaEPEC& d) {
        Marca(d, 35001, 0);
        d.b_Resolver->click();
    });
    // Items of the fiscal-document demo's notes; other areas' demo notes carry items of their own.
    const auto itens = db->Execute("SELECT ID_ITEM_NOTA, ID_NOTA_FISCAL, ORIGEM, CST_ICMS FROM TALVO_NFE.ITEM_NOTA "
                                   "WHERE ID_NOTA_FISCAL BETWEEN 30000 AND 39999").rows;
    ASSERT_EQ(itens.size(), 1u);
    // The generated item keeps the id of the source item, here 35002, and the tax code is copied
    // from it.
    EXPECT_EQ(itens[0][0].AsInteger(), 35002);
    EXPECT_EQ(itens[0][1].AsInteger(), 35002);
    EXPECT_EQ(itens[0][3].AsString(), "090");
    EXPECT_EQ(Situacao(35002), "A");
    EXPECT_EQ(Situacao(35001), "P");
}

// Each origin's note is made again from its own source items: a settlement's by species ('FEA'), by description
// ('FEM') or both ('FE'), a customer's return ('DS') and the return note of an outgoing invoice ('DE').
TEST_F(EDocContingenciaEPECTest, RegeneratingANoteTakesTheItemsOfItsOrigin)
{
    // One note to regenerate: its id, its origin code and the source item ids expected in
    // ITEM_NOTA, in ascending order.
    struct Caso {
        int nota;
        const char* origem;
        std::vector<int> itens;
    };
    // Item ids are the note id times 10 plus a digit for the kind of source: 1 species, 2
    // description, 3 customer's return, 4 return note. So 35003 with 'FE' expects 350031 and
    // 350032, and 35006 with 'DS' expects 350063.
    const Caso casos[] = {{35003, "FE", {350031, 350032}}, {35004, "FEA", {350041}}, {35005, "FEM", {350052}},
                          {35006, "DS", {350063}}, {35007, "DE", {350074}}};
    for (const Caso& c : casos) {
        const bool saida = std::string(c.origem) == "DE";
        db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, TIPO_DOCUMENTO, ORIGEM, "
                    "SEQUENCIAL_NOTA, NUMERO_DOCUMENTO) VALUES (:1, 'P', 4, :2, :3, :1, :1)",
                    {{"", c.nota}, {"", saida ? 1 : 0}, {"", std::string(c.origem)}});
        // 'DE' is the one origin here that hangs on an outgoing invoice. Its item is reached
        // through the return note, so it gets a chain of its own and skips the inserts below.
        if (saida) {
            db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, "
                        "NOTA_SAIDA, SERIE, ORIGEM, SITUACAO, ESPECIE) VALUES (:1, 1, :1, :1, '1', 'F', 'G', 'NF')",
                        {{"", c.nota}});
            db->Execute("INSERT INTO TALVO_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) "
                        "VALUES (:1, :1)", {{"", c.nota}});
            db->Execute("INSERT INTO TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_DEVOLUCAO) "
                        "VALUES (:1, :1)", {{"", c.nota}});
            db->Execute("INSERT INTO TALVO_PEC.ITEM_NOTA_DEVOLUCAO (ID_ITEM_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_DEVOLUCAO, "
                        "UNIDADE, QUANTIDADE) VALUES (:1, :2, 'KG', 5)", {{"", c.nota * 10 + 4}, {"", c.nota}});
            continue;
        }
        // Each of the other notes gets a species item, a description item and a customer's return
        // item, whatever its origin. An item taken from the wrong source would therefore show:
        // 35005 owns 350051, 350052 and 350053, but 'FEM' may take only 350052.
        db->Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                    "ID_NOTA_FISCAL) VALUES (:1, 1, :1, '1', :1)", {{"", c.nota}});
        db->Execute("INSERT INTO TALVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, UNIDADE, "
                    "QUANTIDADE) VALUES (:1, :2, 'CB', 12)", {{"", c.nota * 10 + 1}, {"", c.nota}});
        db->Execute("INSERT INTO TALVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, UNIDADE, "
                    "QUANTIDADE) VALUES (:1, :2, 'KG', 300)", {{"", c.nota * 10 + 2}, {"", c.nota}});
        db->Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) "
                    "VALUES (:1, :1)", {{"", c.nota}});
        db->Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, "
                    "SEQUENCIAL_NOTA_SAIDA) VALUES (:1, :1, 30001)", {{"", c.nota}});
        db->Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM (ID_DEVOLUCAO_CLIENTE_ITEM, ID_DEVOLUCAO_CLIENTE_NOTA, "
                    "QUANTIDADE) VALUES (:1, :2, 2)", {{"", c.nota * 10 + 3}, {"", c.nota}});
    }
    // Calls the regeneration directly, so nothing is transmitted and no tick matters. The dialog
    // is opened only to have an instance to call it on.
    NoDialogo([&](TF_eDocContingenciaEPEC& d) {
        for (const Caso& c : casos)
            d.regenerarNFe(c.nota);
    });
    for (const Caso& c : casos) {
        std::vector<int> itens;
        // The order by id is needed because the vectors are compared element by element.
        for (const auto& r : db->Execute("SELECT ID_ITEM_NOTA, ORIGEM FROM TALVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :1 "
                                         "ORDER BY ID_ITEM_NOTA", {{"", c.nota}}).rows) {
            itens.push_back(r[0].AsInteger());
            EXPECT_EQ(r[1].AsString(), c.origem);
        }
        EXPECT_EQ(itens, c.itens) << c.origem;
    }
}

// Choosing another emission mode in the console must stop the button before the dialog is created.
// No handler for the dialog is set up here; the warning is the only window expected.
TEST_F(EDocContingenciaEPECTest, OutsideNormalEmissionTheListDoesNotOpenAndSaysWhy)
{
    NoConsole([&](TF_eDoc& f) {
        f.comboModo->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor "
                             "Verifique");
        f.btnContingencia->click();
    });
    driver.Verify();
}
