// Where the order is delivered: the client's main address or one of its delivery places, chosen
// by the two boxes of the "Local" page and the combo or the search of places.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/text/NumberFormat.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Foca;
using U_DigitacaoPedidoControles::Numero;
using U_DigitacaoPedidoControles::Recusa;
using platform::text::Variant;

namespace {

// The address texts of the client (C) or of its place (L): "Rótulo: " and the column, each empty
// when its column is null; the place's also while the query is asked for no place columns.
std::string TextosEndereco(const std::string& Tabela, const std::string& Sufixo)
{
    // For the place, the extra condition makes each text null while :LOCAL_ENTREGA is 0, even if
    // the join found a place. The client's texts carry no such condition.
    const std::string vazio = Tabela == "L" ? ":LOCAL_ENTREGA = 0 OR " : "";
    const struct {
        const char* coluna;
        const char* rotulo;
        const char* nome;
    } textos[] = {{"ENDERECO", "Endereço: ", "ENDERECO_"}, {"BAIRRO", "Bairro: ", "BAIRRO_"},
                  {"CIDADE", "Cidade: ", "CIDADE_"},       {"CEP", "Cep: ", "CEP_"},
                  {"UF", "UF: ", "UF_"}};
    std::string sql;
    for (const auto& t : textos) {
        const std::string coluna = Tabela + "." + t.coluna;
        // The street is the one text that takes the house number after it. In Oracle a null number
        // joins as empty text, so the street still shows.
        const std::string numero = std::string(t.coluna) == "ENDERECO" ? " || ' ' || " + Tabela + ".NUMERO" : "";
        // For table C and the city this gives CASE WHEN C.CIDADE IS NULL THEN NULL ELSE 'Cidade: '
        // || C.CIDADE END CIDADE_CLIENTE. Each piece ends in a comma, so the SELECT that uses it
        // must have another column after the last one.
        sql += "       CASE WHEN " + vazio + coluna + " IS NULL THEN NULL ELSE '" + t.rotulo + "' || " + coluna +
               numero + " END " + t.nome + Sufixo + ", ";
    }
    return sql;
}

}

// Creates the controls, then wires their events, then sets the text of Q_LocalEntrega.
// ReabreLocalEntrega just binds parameters and opens, so it depends on this having run.
void TF_DigitacaoPedidoDetalhe::CriaLocalEntrega()
{
    // Right of the loading-order panel, which shows when the company builds no manifest from orders.
    Cria<Label>(this, "lblFilialCliente", Tab_LocalEntrega, 548, 8, 120, 14, "Filial Cliente");
    DBEdit16 = Cria<DBEdit>(this, "DBEdit16", Tab_LocalEntrega, 548, 24, 196, 21);
    DBEdit16->SetDataSource(&DS_Pedido);
    DBEdit16->SetDataField("OBS_CONT");
    PageControlEntrega = Cria<PageControl>(this, "PageControlEntrega", Tab_LocalEntrega, 4, 54, 744, 290);
    TabLocal = new TabSheet(this, "TabLocal", PageControlEntrega);
    TabLocal->Caption = "Local";
    PageControlEntrega->SetActivePage(TabLocal);

    auto* cliente = Cria<GroupBox>(this, "gbEnderecoCliente", TabLocal, 4, 4, 360, 120);
    const std::pair<const char*, const char*> enderecos[] = {{"txtEnderecoCliente", "ENDERECO_CLIENTE"},
                                                             {"txtBairroCliente", "BAIRRO_CLIENTE"},
                                                             {"txtCidadeCliente", "CIDADE_CLIENTE"},
                                                             {"txtCepCliente", "CEP_CLIENTE"},
                                                             {"txtUfCliente", "UF_CLIENTE"}};
    // The five texts fall at 18, 37, 56, 75 and 94, which fits the group box's height of 120; a
    // sixth row would end at 127.
    int topo = 18;
    for (const auto& [nome, campo] : enderecos) {
        auto* texto = Cria<DBText>(this, nome, cliente, 8, topo, 344, 14);
        texto->SetDataSource(&DS_LocalEntrega);
        texto->SetDataField(campo);
        topo += 19;
    }

    auto* local = Cria<GroupBox>(this, "gbLocalEntrega", TabLocal, 372, 4, 364, 150);
    check_enderecoprincipal = Cria<CheckBox>(this, "check_enderecoprincipal", local, 8, 18, 140, 17, "Endereço Principal");
    check_outro = Cria<CheckBox>(this, "check_outro", local, 160, 18, 80, 17, "Outro");
    // As designed: the main address ticked, another place neither ticked nor enabled.
    check_enderecoprincipal->SetChecked(true);
    check_outro->Enabled = false;
    // The combo links the order's SEQUENCIAL_LOCAL_ENTREGA to the column of the same name in the
    // place list. The text listed is the street as TextosEndereco builds it, with its "Endereço: "
    // prefix.
    DBLookupComboBox2 = Cria<DBLookupComboBox>(this, "DBLookupComboBox2", local, 8, 40, 318, 21);
    DBLookupComboBox2->SetDataSource(&DS_Pedido);
    DBLookupComboBox2->SetDataField("SEQUENCIAL_LOCAL_ENTREGA");
    DBLookupComboBox2->SetListSource(&DS_LocalEntrega);
    DBLookupComboBox2->SetKeyField("SEQUENCIAL_LOCAL_ENTREGA");
    DBLookupComboBox2->SetListField("ENDERECO_LOCAL_ENTREGA");
    DBLookupComboBox2->Enabled = false;
    B_Local_Entrega = Cria<SpeedButton>(this, "B_Local_Entrega", local, 330, 40, 22, 21, "...");
    B_Local_Entrega->Enabled = false;
    // The array holds the addresses of the form's own pointers, so the loop below stores each
    // created label in its member. These labels are not bound to data; MostraLabelsLocalEntrega
    // fills them.
    const std::pair<Label**, const char*> rotulos[] = {{&lb_bairro_local_entrega, "lb_bairro_local_entrega"},
                                                       {&lb_cidade_local_entrega, "lb_cidade_local_entrega"},
                                                       {&lb_cep_local_entrega, "lb_cep_local_entrega"},
                                                       {&lb_uf_local_entrega, "lb_uf_local_entrega"}};
    topo = 68;
    for (const auto& [rotulo, nome] : rotulos) {
        *rotulo = Cria<Label>(this, nome, local, 8, topo, 344, 14);
        (*rotulo)->Caption.clear();
        topo += 19;
    }
    // The events are wired after the first SetChecked, so building the page cannot run a click
    // handler, which would open Q_LocalEntrega before its text is set below.
    check_enderecoprincipal->OnClick = [this](Component*) { check_enderecoprincipalClick(); };
    check_outro->OnClick = [this](Component*) { check_outroClick(); };
    DBLookupComboBox2->OnSelect = [this](Component*) { DBLookupComboBox2CloseUp(); };
    DBLookupComboBox2->OnExit = [this](Component*) { DBLookupComboBox2Exit(); };
    B_Local_Entrega->OnClick = [this](Component*) { B_Local_EntregaClick(); };

    // The place condition stands in the ON clause and not in the WHERE, so a client without a
    // matching place still gives one row with its main address. A place parameter of 0 joins the
    // client's whole list of places, and another number joins that place alone.
    Q_LocalEntrega.SQL().SetStrings({
        "SELECT /*PRG#270*/ ",
        TextosEndereco("C", "CLIENTE"),
        "       L.SEQUENCIAL_LOCAL_ENTREGA, ",
        TextosEndereco("L", "LOCAL_ENTREGA"),
        "       TALVO_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(C.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA) "
        "DESCRICAO_LOCAL_ENTREGA ",
        "  FROM TALVO_FIN.CLIENTE C ",
        "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
        "       AND (:SEQUENCIAL_LOCAL_ENTREGA = 0 OR L.SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA) ",
        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE ",
    });
}

// Local chooses the rows and ComLocal the texts: (0, 1) lists the client's places with their
// addresses, while (0, 0) returns the same rows with the place texts null.
// SEQUENCIAL_LOCAL_ENTREGA is returned in both cases. The parameters are bound while the query is
// closed, so the new client and place take effect at Open.
void TF_DigitacaoPedidoDetalhe::ReabreLocalEntrega(const Variant& Local, int ComLocal)
{
    Q_LocalEntrega.Close();
    Q_LocalEntrega.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_LocalEntrega.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetAsFloat(Numero(Local));
    Q_LocalEntrega.ParamByName("LOCAL_ENTREGA").SetAsInteger(ComLocal);
    Q_LocalEntrega.Open();
}

// With Mostra true the texts come from the query's current row, so the caller must have placed it
// on the chosen place. With false the query is not read, and the call is valid while it is closed.
void TF_DigitacaoPedidoDetalhe::MostraLabelsLocalEntrega(bool Mostra)
{
    const std::pair<Label*, const char*> rotulos[] = {{lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA"},
                                                      {lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA"},
                                                      {lb_cep_local_entrega, "CEP_LOCAL_ENTREGA"},
                                                      {lb_uf_local_entrega, "UF_LOCAL_ENTREGA"}};
    for (const auto& [rotulo, campo] : rotulos)
        rotulo->Caption = Mostra ? Q_LocalEntrega.FieldByName(campo).AsString() : std::string();
}

// Besides returning the key, this moves Q_LocalEntrega to the row of the combo's key, and the
// labels depend on that move. The result is null when the combo has no key, the query is closed,
// or the key is not among the rows, for instance one left from another client.
Variant TF_DigitacaoPedidoDetalhe::LocalEntregaEscolhido()
{
    const Variant chave = DBLookupComboBox2->KeyValue();
    if (chave.IsNull() || !Q_LocalEntrega.Active() || !Q_LocalEntrega.Locate("SEQUENCIAL_LOCAL_ENTREGA", chave))
        return Variant::Null();
    return Q_LocalEntrega.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsVariant();
}

// An order with no place number is delivered to the main address, so null selects the first box
// and a number the second. The query is opened before the box is set and before the labels are
// read from it.
void TF_DigitacaoPedidoDetalhe::AbreLocalEntrega()
{
    const bool principal = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull();
    ReabreLocalEntrega(Variant(0), principal ? 0 : 1);
    (principal ? check_enderecoprincipal : check_outro)->SetChecked(true);
    // The place labels show the order's own place (the row of the combo's key).
    DBLookupComboBox2CloseUp();
}

// The two boxes are kept opposite to each other: while the main address is ticked the other box is
// disabled, so unticking this one is the way to choose another place. The search button follows
// here; the combo is enabled in check_outroClick.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick()
{
    const bool principal = check_enderecoprincipal->Checked();
    check_outro->Enabled = !principal;
    check_outro->SetChecked(!principal);
    B_Local_Entrega->Enabled = !principal;
    // The key is emptied before the query reopens. Otherwise the refresh at the end could find the
    // old place among the rows and fill the labels again.
    if (principal) {
        MostraLabelsLocalEntrega(false);
        DBLookupComboBox2->SetKeyValue(Variant::Null());
    }
    // The place parameter is 0 in both cases, so the full list of the client's places returns even
    // after a search had narrowed the query to one.
    ReabreLocalEntrega(Variant(0), principal ? 0 : 1);
    DBLookupComboBox2CloseUp();
}

// The mirror of check_enderecoprincipalClick: unticking this box ticks the main address again and
// disables the combo.
void TF_DigitacaoPedidoDetalhe::check_outroClick()
{
    const bool outro = check_outro->Checked();
    DBLookupComboBox2->Enabled = outro;
    check_enderecoprincipal->Enabled = !outro;
    check_enderecoprincipal->SetChecked(!outro);
    // As in the other handler, labels and key are emptied first so that the refresh below finds no
    // chosen place.
    if (!outro) {
        MostraLabelsLocalEntrega(false);
        DBLookupComboBox2->SetKeyValue(Variant::Null());
    }
    ReabreLocalEntrega(Variant(0), outro ? 1 : 0);
    DBLookupComboBox2CloseUp();
}

// LocalEntregaEscolhido is evaluated first and positions the query; the labels are then read from
// that row, or blanked when no place is found.
void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp()
{
    MostraLabelsLocalEntrega(!LocalEntregaEscolhido().IsNull());
}

// Leaving the combo refreshes the labels too, so a key that changed without OnSelect is also
// shown.
void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2Exit()
{
    DBLookupComboBox2CloseUp();
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick()
{
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").AsVariant();
    // The search text below is built from the client's number, so the method counts on Recusa not
    // returning when there is no client.
    if (cliente.IsNull())
        Recusa("É necessário informar o Cliente!", MsgDlgType::Warning, {DBEdit4, Panel_AgenteCliente});
    Foca({DBLookupComboBox2});
    // The statement is handed over as finished text, so the client's code is written into it as a
    // whole number instead of being bound as a parameter.
    const Variant local = F_PesquisaGlobal5->Open(
        "SELECT L.SEQUENCIAL_LOCAL_ENTREGA \"Local\", L.ENDERECO \"Endereço\", L.NUMERO \"Número\", "
        "       L.BAIRRO \"Bairro\", L.CIDADE \"Cidade\" "
        "  FROM TALVO_FIN.LOCAL_ENTREGA L JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE "
        " WHERE L.CODIGO_CLIENTE = " +
            platform::text::FormatFloat("0", Numero(cliente)),
        1, 1, 3, pgWordSearch, "");
    if (local.IsNull())
        return;
    // The order's field is set first, then the query is narrowed to the place found, then the
    // labels are refreshed. From then on the combo's list holds just that place, until a box click
    // or AbreLocalEntrega reopens the query with 0.
    MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(local);
    ReabreLocalEntrega(local, Numero(local) == 0 ? 0 : 1);
    DBLookupComboBox2Exit();
}
