/*
 * Builds a complete window in its constructor, with its own data, so no database is needed. Three
 * in-memory tables are filled first, and each is reached through its own data source. The lookup
 * box, the client edit and the freight combo share the single order row, while both grids show the
 * same item rows. Handlers on the columns and the view add the validation, the supplier button and
 * the row colouring. The controls point into tables held by the form itself, which fixes the order
 * of destruction.
 */
#pragma once

// A store-distribution window for the browser tests: an order whose client is
// chosen in a lookup box, a data-aware combo of its freight, a grouped item
// view (red text for blocked stores, a button-edit supplier column, a tick
// column, a validated quantity, group and footer sums) and a banded view.
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Distribuicao : public platform::ui::Form {
public:
    explicit TF_Distribuicao(platform::ui::Component* owner) : Form(owner, "F_Distribuicao")
    {
        using namespace platform;
        using namespace platform::ui;
        Caption = "Distribuição Rede";
        Left = 20;
        Top = 20;
        Width = 900;
        Height = 560;

        // Each table is set up in the same order: fields, CreateDataSet, then rows, each closed by
        // its Post.
        clientes.AddField("CODIGO", db::DataType::Integer);
        clientes.AddField("NOME", db::DataType::String, 40);
        clientes.CreateDataSet();
        const std::pair<int, const char*> nomes[] = {{10, "Frigorífico Sul"}, {20, "Açougue Central"}, {30, "Casa de Carnes"}};
        for (const auto& [codigo, nome] : nomes) {
            clientes.Append();
            clientes.FieldByName("CODIGO").SetAsInteger(codigo);
            clientes.FieldByName("NOME").SetAsString(nome);
            clientes.Post();
        }
        clientes.First();
        pedido.AddField("PEDIDO", db::DataType::Integer);
        pedido.AddField("CLIENTE", db::DataType::Integer);
        pedido.AddField("FRETE", db::DataType::String, 3);
        pedido.CreateDataSet();
        pedido.Append();
        pedido.FieldByName("PEDIDO").SetAsInteger(501);
        // Client 20 is Açougue Central, so the lookup box has a name to show for the key the order
        // stores.
        pedido.FieldByName("CLIENTE").SetAsInteger(20);
        pedido.FieldByName("FRETE").SetAsString("CIF");
        pedido.Post();

        combo_clientes = new DBLookupComboBox(this, "combo_clientes", this);
        combo_clientes->Left = 8;
        combo_clientes->Top = 8;
        combo_clientes->Width = 200;
        combo_clientes->Height = 21;
        // Two bindings meet here: the data source and field say where the chosen key is kept, the
        // list source, key field and list field where the names come from. Picking Casa de Carnes
        // therefore means CLIENTE 30 in the order.
        combo_clientes->SetDataSource(&DS_Pedido);
        combo_clientes->SetDataField("CLIENTE");
        combo_clientes->SetListSource(&DS_Clientes);
        combo_clientes->SetKeyField("CODIGO");
        combo_clientes->SetListField("NOME");
        Cliente = new DBEdit(this, "edtCliente", this);
        Cliente->Left = 216;
        Cliente->Top = 8;
        Cliente->Width = 60;
        Cliente->Height = 21;
        Cliente->SetDataSource(&DS_Pedido);
        Cliente->SetDataField("CLIENTE");
        // Shows the raw key beside the name, so a choice in the lookup box can be checked without
        // this edit changing it.
        Cliente->ReadOnly = true;
        Frete = new DBComboBox(this, "cbFrete", this);
        Frete->Left = 284;
        Frete->Top = 8;
        Frete->Width = 80;
        Frete->Height = 21;
        Frete->Items = {"CIF", "FOB"};
        Frete->SetDataSource(&DS_Pedido);
        Frete->SetDataField("FRETE");

        itens.AddField("ITEM", db::DataType::Integer);
        itens.AddField("REGIAO", db::DataType::String, 10);
        itens.AddField("LOJA", db::DataType::String, 30);
        itens.AddField("QUANTIDADE", db::DataType::Float);
        itens.AddField("SELECIONADO", db::DataType::Integer);
        itens.AddField("SITUACAO_CLIENTE", db::DataType::String, 1);
        itens.AddField("FORNECEDOR", db::DataType::String, 10);
        itens.CreateDataSet();
        const char* regioes[] = {"NORTE", "SUL", "LESTE"};
        for (int i = 1; i <= 9; ++i) {
            itens.Append();
            itens.FieldByName("ITEM").SetAsInteger(i);
            // Item 1 falls in SUL, 2 in LESTE, 3 in NORTE and so on: three items per region,
            // interleaved, so the grouped view has to gather them.
            itens.FieldByName("REGIAO").SetAsString(regioes[i % 3]);
            itens.FieldByName("LOJA").SetAsString("LOJA " + std::to_string(i));
            // Quantities run from 10.5 to 94.5, so every row starts within the limit of 100 that
            // the validation below applies.
            itens.FieldByName("QUANTIDADE").SetAsFloat(i * 10.5);
            itens.FieldByName("SELECIONADO").SetAsInteger(0);
            // Store 4 is the single blocked one, giving one red row among black ones.
            itens.FieldByName("SITUACAO_CLIENTE").SetAsString(i == 4 ? "B" : "A");
            itens.FieldByName("FORNECEDOR").SetAsString("F" + std::to_string(i));
            itens.Post();
        }
        itens.First();

        cxGridRedes = new CxGrid(this, "cxGridRedes", this);
        cxGridRedes->Left = 8;
        cxGridRedes->Top = 40;
        cxGridRedes->Width = 600;
        cxGridRedes->Height = 300;
        view = cxGridRedes->CreateView("cxGridRedesDBTV");
        view->SetDataSource(&DS_Itens);
        view->MultiSelect = true;
        view->ShowFooter = true;
        view->CreateColumn("cxGridRedesDBTVITEM", "ITEM", "Item", 50);
        Regiao = view->CreateColumn("cxGridRedesDBTVREGIAO", "REGIAO", "Região", 80);
        view->CreateColumn("cxGridRedesDBTVLOJA", "LOJA", "Loja", 120);
        Quantidade = view->CreateColumn("cxGridRedesDBTVQUANTIDADE", "QUANTIDADE", "Qtde", 80);
        Quantidade->Properties.Kind = EditKind::Currency;
        Quantidade->Properties.DisplayFormat = ",0.000";
        Quantidade->Properties.Alignment = TextAlign::Right;
        // Refuses a quantity by setting the error flag and the message shown for it. Exactly 100
        // passes and 100.5 doesn't. Text that can't be read as a number counts as 0, so this check
        // lets it through.
        Quantidade->Properties.OnValidate = [](CellEditor&, text::Variant& value, std::string& message, bool& error) {
            if (text::StrToFloatDef(text::VarToStr(value), 0) > 100) {
                message = "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. "
                          "Por favor verifique.";
                error = true;
            }
        };
        Selecionado = view->CreateColumn("cxGridRedesDBTVSELECIONADO", "SELECIONADO", "Sel.", 40);
        Selecionado->Properties.Kind = EditKind::CheckBox;
        Fornecedor = view->CreateColumn("cxGridRedesDBTVFORNECEDOR", "FORNECEDOR", "Fornecedor", 90);
        Fornecedor->Properties.Kind = EditKind::ButtonEdit;
        // The counter belongs to the form, not to the row: the first click anywhere gives F100,
        // the next F200. These can't be confused with the initial F1 to F9. Modified marks the new
        // value as an edit, since it was assigned by code and not typed.
        Fornecedor->Properties.OnButtonClick = [this](CellEditor& editor, int) {
            editor.EditValue = "F" + std::to_string(++pesquisas * 100);
            editor.Modified = true;
        };
        Situacao = view->CreateColumn("cxGridRedesDBTVSITUACAO", "SITUACAO_CLIENTE", "Situação", 30);
        // Hidden from the user, but its value stays in the record, where the drawing handler reads
        // it.
        Situacao->Visible = false;
        Regiao->SetGroupIndex(0);
        // With the initial rows the groups add up to 189 for NORTE, 126 for SUL and 157.5 for
        // LESTE, and the footer to 472.5.
        view->DefaultGroupSummaryItems = {{Quantidade, SummaryKind::Sum, ",0.000"}};
        view->FooterSummaryItems = {{Quantidade, SummaryKind::Sum, ",0.000"}};
        // Looks at the record's situation rather than at the cell being drawn, so the colour
        // applies across the whole row. Both colours are assigned explicitly, so a cell doesn't
        // depend on what the canvas held before.
        view->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& canvas, const CellViewInfo& info, bool&) {
            canvas.TextColor = info.GridRecord.Values[static_cast<size_t>(Situacao->Index())].AsString() == "B" ? clRed : clBlack;
        };

        cxGridBandas = new CxGrid(this, "cxGridBandas", this);
        cxGridBandas->Left = 8;
        cxGridBandas->Top = 350;
        cxGridBandas->Width = 600;
        cxGridBandas->Height = 160;
        // The template argument asks for a view with bands; the call without one above gives the
        // plain table view.
        bandas = cxGridBandas->CreateView<CxGridDBBandedTableView>("cxGridBandasDBBTV");
        bandas->SetDataSource(&DS_Itens);
        bandas->AddBand("Itens");
        bandas->AddBand("Distribuição");
        bandas->CreateColumn("cxGridBandasITEM", "ITEM", "Item", 50);
        bandas->CreateColumn("cxGridBandasLOJA", "LOJA", "Loja", 120);
        // Bands count from 0, so this column goes under Distribuição.
        bandas->CreateColumn("cxGridBandasQUANTIDADE", "QUANTIDADE", "Qtde", 80)->BandIndex = 1;
    }
    // Members are destroyed before the Form base. Leaving the controls to the base would have them
    // outlive the tables and data sources they are bound to, so they are freed here first.
    ~TF_Distribuicao() override { DestroyComponents(); }

    // Each table stands before the data source that takes its address, so it is built earlier and
    // destroyed later.
    platform::db::MemTable clientes;
    platform::db::DataSource DS_Clientes{&clientes};
    platform::db::MemTable pedido;
    platform::db::DataSource DS_Pedido{&pedido};
    platform::db::MemTable itens;
    platform::db::DataSource DS_Itens{&itens};
    // Plain pointers to controls created with this form as owner; they are not deleted through
    // these members and are invalid once DestroyComponents has run.
    platform::ui::DBLookupComboBox* combo_clientes;
    platform::ui::DBEdit* Cliente;
    platform::ui::DBComboBox* Frete;
    platform::ui::CxGrid* cxGridRedes;
    platform::ui::CxGridDBTableView* view;
    platform::ui::CxGridDBColumn* Regiao;
    platform::ui::CxGridDBColumn* Quantidade;
    platform::ui::CxGridDBColumn* Selecionado;
    platform::ui::CxGridDBColumn* Fornecedor;
    platform::ui::CxGridDBColumn* Situacao;
    platform::ui::CxGrid* cxGridBandas;
    platform::ui::CxGridDBBandedTableView* bandas;
    // Clicks on the supplier button so far, over all rows.
    int pesquisas = 0;
};
