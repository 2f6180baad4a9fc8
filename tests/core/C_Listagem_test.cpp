/*
 * Checks how the two listing reports turn a grid or grid view into header labels and detail
 * fields: which columns appear, in what order, where they start and how they align. The fixture
 * opens an in-memory table holding one row, and the tests hand CriaRelatorio a grid or view, then
 * read the report's bands. Where the printed result matters, Prepare builds the pages and their
 * text is searched. The list windows are tested one level up, through CriaListagem, which chooses
 * the view and returns the finished listing.
 */
#include "CoreFixture.h"

#include "core/C_Listagem.h"
#include "core/C_EntryGrid2.h"
#include "core/C_EntryGrid5.h"
#include "core/C_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

using platform::report::Align;
using platform::report::Px;

namespace {

class ListagemTest : public CoreTest {
public:
    void SetUp() override
    {
        CoreTest::SetUp();
        tabela.AddField("CODIGO", platform::db::DataType::Integer);
        tabela.AddField("NOME", platform::db::DataType::String, 40);
        tabela.AddField("VALOR", platform::db::DataType::Float);
        tabela.Open();
        // One posted row is enough for Prepare to fill a detail band, and it keeps the listing to
        // a single page.
        tabela.Append();
        tabela.FieldByName("CODIGO").SetAsInteger(7);
        tabela.FieldByName("NOME").SetAsString("FRIGORÍFICO");
        tabela.FieldByName("VALOR").SetAsFloat(12.5);
        tabela.Post();
        grade.SetDataSource(&fonte);
    }
    // Reads the labels in the order the report holds them, so comparing the result checks both
    // choice and order of columns. It is public because ListaVisoesDaJanela, a free template,
    // calls it from outside the fixture.
    std::vector<std::string> Titulos(const TF_Relatorio_Default& r)
    {
        std::vector<std::string> titulos;
        for (const auto& e : r.QuickRep1.column_header.elements)
            titulos.push_back(e.text);
        return titulos;
    }

    // The order of these members matters: the source points at the table and the grid at the
    // source, and destruction runs in reverse, so each pointer goes before its target.
    platform::db::MemTable tabela;
    platform::db::DataSource fonte{&tabela};
    platform::ui::DBGrid grade{nullptr, "Grid"};
};

}

TEST_F(ListagemTest, GridWithAHiddenColumnListsTheVisibleOnesInGridOrder)
{
    // The last value of the CODIGO entry hides that column. It sits between the two visible ones
    // so that a gap left for it would show up in the positions checked below.
    grade.Columns = {{"VALOR", "Valor", 80, platform::ui::TextAlign::Right},
                     {"CODIGO", "Código", 50, platform::ui::TextAlign::Left, false},
                     {"NOME", "Nome", 200}};
    // Only the title is centred. The column keeps its own alignment, so header and detail must
    // differ for NOME.
    grade.Columns[2].TitleAlignment = platform::ui::TextAlign::Center;
    platform::ui::Owned<TF_Listagem> listagem(platform::ui::Create<TF_Listagem>(nullptr));
    listagem->CriaRelatorio(grade);
    EXPECT_EQ(Titulos(*listagem), (std::vector<std::string>{"Valor", "Nome"}));
    const auto& detalhe = listagem->DetailBand1.elements;
    ASSERT_EQ(detalhe.size(), 2u);
    EXPECT_DOUBLE_EQ(detalhe[0].left, Px(1));
    // The second field starts at 1 + 80 + 10 = 91 pixels. The hidden column's 50 pixels take up no
    // room.
    EXPECT_DOUBLE_EQ(detalhe[1].left, Px(1) + Px(80) + Px(10));
    EXPECT_EQ(detalhe[0].align, Align::Right);
    EXPECT_EQ(detalhe[1].align, Align::Left);
    // The header labels take the titles' alignment, not the columns'.
    const auto& cabecalho = listagem->ColumnHeaderBand1.elements;
    EXPECT_EQ(cabecalho[0].align, Align::Left);
    EXPECT_EQ(cabecalho[1].align, Align::Center);
    // The two columns end at 91 + 200 = 291 pixels, so the page can stay portrait.
    EXPECT_LT(listagem->QuickRep1.page.width, listagem->QuickRep1.page.height);

    const auto paginas = listagem->QuickRep1.Prepare();
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(paginas[0].FindText("FRIGORÍFICO"));
    EXPECT_FALSE(paginas[0].FindText("Código"));

    // On the same grid this listing also takes the hidden column. CODIGO comes out right-aligned
    // although its column says Left, while the text field NOME stays left.
    platform::ui::Owned<TF_Listagem5> listagem5(platform::ui::Create<TF_Listagem5>(nullptr));
    listagem5->CriaRelatorio(grade);
    EXPECT_EQ(Titulos(*listagem5), (std::vector<std::string>{"Valor", "Código", "Nome"}));
    EXPECT_EQ(listagem5->DetailBand1.elements[1].align, Align::Right);
    EXPECT_EQ(listagem5->DetailBand1.elements[2].align, Align::Left);
}

TEST_F(ListagemTest, WideGridTurnsLandscapeMovesTheFooterAndDropsWhatStillDoesNotFit)
{
    // 1 + 600 + 10 + 300 pixels pass a portrait A4 body; 1 + 600 + 10 + 300 + 10 + 300 pass a landscape one.
    grade.Columns = {{"NOME", "Nome", 600}, {"VALOR", "Valor", 300}, {"CODIGO", "Código", 300}};
    platform::ui::Owned<TF_Listagem> listagem(platform::ui::Create<TF_Listagem>(nullptr));
    // The footer positions must be read before CriaRelatorio, which moves these elements when it
    // turns the page.
    std::vector<double> antes;
    for (const char* nome : C_Listagem::kRodapeMovel)
        antes.push_back(listagem->Elemento(nome).left);
    listagem->CriaRelatorio(grade);
    EXPECT_GT(listagem->QuickRep1.page.width, listagem->QuickRep1.page.height);
    for (size_t i = 0; i < antes.size(); ++i)
        EXPECT_DOUBLE_EQ(listagem->Elemento(C_Listagem::kRodapeMovel[i]).left, antes[i] + Px(328));
    // CODIGO would start at 921 pixels and end at 1221, past the landscape body, so it gets
    // neither a label nor a detail field.
    EXPECT_EQ(Titulos(*listagem), (std::vector<std::string>{"Nome", "Valor"}));
    EXPECT_EQ(listagem->DetailBand1.elements.size(), 2u);
}

TEST_F(ListagemTest, GridWithoutDatasetGivesAnEmptyListing)
{
    // This grid is never given a data source. The listing must cope by staying empty, with no data
    // set attached, instead of failing.
    platform::ui::DBGrid solta{nullptr, "Solta"};
    platform::ui::Owned<TF_Listagem5> listagem(platform::ui::Create<TF_Listagem5>(nullptr));
    listagem->CriaRelatorio(solta);
    EXPECT_TRUE(listagem->ColumnHeaderBand1.elements.empty());
    EXPECT_EQ(listagem->QuickRep1.data, nullptr);
}

TEST_F(ListagemTest, ATableViewListsAllItsColumnsABandedViewItsVisibleOnesBandAfterBand)
{
    platform::ui::CxGrid grid{nullptr, "cxGrid1"};
    auto* tabela_view = grid.CreateView("cxGrid1DBTableView1");
    tabela_view->SetDataSource(&fonte);
    tabela_view->CreateColumn("tvNome", "NOME", "Nome", 200);
    // Hidden, yet expected in the table view's listing below.
    tabela_view->CreateColumn("tvCodigo", "CODIGO", "Código", 50)->Visible = false;
    tabela_view->CreateColumn("tvValor", "VALOR", "Valor", 80);
    auto* bandas = grid.CreateView<platform::ui::CxGridDBBandedTableView>("cxGrid1DBBandedTableView1");
    bandas->SetDataSource(&fonte);
    bandas->AddBand("Itens");
    bandas->AddBand("Material");
    auto* valor = bandas->CreateColumn("btValor", "VALOR", "Valor", 80);
    bandas->CreateColumn("btCodigo", "CODIGO", "Código", 50);
    auto* nome = bandas->CreateColumn("btNome", "NOME", "Nome", 200);
    auto* oculto = bandas->CreateColumn("btOculto", "NOME", "Oculto", 60);
    // VALOR and NOME move to the second band, while CODIGO keeps its default place and is listed
    // first.
    valor->BandIndex = 1;
    nome->BandIndex = 1;
    // NOME was created after VALOR. The lower column index puts it ahead within the band, which
    // gives Código, Nome, Valor.
    nome->ColIndex = -1;
    oculto->Visible = false;

    struct Case {
        platform::ui::CxGridDBTableView* view;
        std::vector<std::string> titulos;
        std::vector<Align> alinhamentos;
    };
    // Every field is expected right-aligned here, even the text field NOME, which the plain grid's
    // listing kept on the left.
    const Case cases[] = {{tabela_view, {"Nome", "Código", "Valor"}, {Align::Right, Align::Right, Align::Right}},
                          {bandas, {"Código", "Nome", "Valor"}, {Align::Right, Align::Right, Align::Right}}};
    for (const auto& c : cases) {
        platform::ui::Owned<TF_Listagem5> listagem(platform::ui::Create<TF_Listagem5>(nullptr));
        listagem->CriaRelatorio(*c.view);
        EXPECT_EQ(Titulos(*listagem), c.titulos) << c.view->Name();
        ASSERT_EQ(listagem->DetailBand1.elements.size(), c.alinhamentos.size());
        for (size_t i = 0; i < c.alinhamentos.size(); ++i)
            EXPECT_EQ(listagem->DetailBand1.elements[i].align, c.alinhamentos[i]) << c.view->Name() << i;
        // The second field follows the first column's width: 1 + 200 + 10 = 211 pixels after Nome,
        // or 1 + 50 + 10 = 61 after Código.
        EXPECT_DOUBLE_EQ(listagem->DetailBand1.elements[1].left,
                         Px(1) + Px(c.view == bandas ? 50 : 200) + Px(10));
        const auto paginas = listagem->QuickRep1.Prepare();
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_TRUE(paginas[0].FindText("FRIGORÍFICO"));
    }
    // A view without a data source, like the unbound grid above, leaves the report without data.
    platform::ui::CxGridDBTableView* sem_fonte = grid.CreateView("cxGrid1DBTableView2");
    platform::ui::Owned<TF_Listagem5> vazia(platform::ui::Create<TF_Listagem5>(nullptr));
    vazia->CriaRelatorio(*sem_fonte);
    EXPECT_EQ(vazia->QuickRep1.data, nullptr);
}

// A list window of either family lists its table view, else its banded view, in the newer
// listing, under the window's caption.
template <class Janela> void ListaVisoesDaJanela(ListagemTest& Teste, platform::db::DataSource& Fonte)
{
    platform::ui::Owned<Janela> lista(platform::ui::Create<Janela>(nullptr, "F_Lista"));
    lista->Caption = "Produtos";
    auto* grid = new platform::ui::CxGrid(lista.get(), "cxGrid1", lista.get());
    auto* tabela_view = grid->CreateView("cxGrid1DBTableView1");
    auto* bandas = grid->CreateView<platform::ui::CxGridDBBandedTableView>("cxGrid1DBBandedTableView1");
    // The cast gives both entries one pointer type, which the braced list needs to be deduced.
    for (auto* view : {tabela_view, static_cast<platform::ui::CxGridDBTableView*>(bandas)})
        view->SetDataSource(&Fonte);
    tabela_view->CreateColumn("tvNome", "NOME", "Nome");
    bandas->AddBand("Itens");
    bandas->CreateColumn("btCodigo", "CODIGO", "Código");
    // Both views exist on the grid, but the window's own view pointers are still unset, so there
    // is nothing to list.
    EXPECT_FALSE(lista->CriaListagem());
    lista->cxGridBandTV = bandas;
    {
        const auto bandada = lista->CriaListagem();
        ASSERT_TRUE(dynamic_cast<TF_Listagem5*>(bandada.get()));
        EXPECT_EQ(Teste.Titulos(*bandada), std::vector<std::string>{"Código"});
    }
    // Now both pointers are set, and the table view must win over the banded one.
    lista->cxGridTV = tabela_view;
    const auto listagem = lista->CriaListagem();
    ASSERT_TRUE(dynamic_cast<TF_Listagem5*>(listagem.get()));
    EXPECT_EQ(Teste.Titulos(*listagem), std::vector<std::string>{"Nome"});
    EXPECT_EQ(listagem->Elemento("QRLabel1").text, "Listagem Produtos");
}

TEST_F(ListagemTest, OlderListWindowListsItsTableViewElseItsBandedViewInTheNewerListing)
{
    ListaVisoesDaJanela<TF_EntryGrid2>(*this, fonte);
}

TEST_F(ListagemTest, ListWindowListsItsTableViewElseItsBandedView)
{
    ListaVisoesDaJanela<TF_EntryGrid5>(*this, fonte);
}
