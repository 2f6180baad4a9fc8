/*
 * Looks up postal codes through a web service, by code or by address, and adds cities and codes
 * not yet known to the local tables. B_LocalizaClick fills the in-memory table CDS behind the
 * grid; OK closes the window, and Pesquisa passes the chosen row's code to Consulta. Consulta asks
 * the service again, fills Dados and calls SincronizaTabelas, which reads its values from Dados.
 * Consulta can also be called without showing the window. PesquisaCEP is the exported entry that
 * runs the whole search and shows the result.
 */
#include "integrations/U_CEP.h"

#include "core/U_TALVO.h"
#include "integrations/U_SEFAZ.h"
#include "integrations/WS_CEP.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <stdexcept>

using namespace platform::ui;

namespace U_CEP {

std::string HashAut()
{
    return platform::os::Settings::Current().Get("cep", "hash_aut", "");
}

std::string Info()
{
    // The configured text is joined to the current user: with no setting and user ANA the service
    // receives "Talvo - ANA".
    return platform::os::Settings::Current().Get("cep", "info", "Talvo") + " - " + U_TALVO::UsuarioAtual();
}

}

namespace {

// A port of the service whose authentication text never reaches a message.
std::shared_ptr<WS_CEP::IZVQCep> Servico()
{
    auto servico = WS_CEP::GetIZVQCep();
    // Registered before the port is handed out, so it is already in place when the caller makes
    // its first request.
    servico->RIO().Secrets.push_back(U_CEP::HashAut());
    return servico;
}

}

// Builds the window in code: controls first, then the result table and its grid, the buttons and
// menu, the SQL and last the event handlers. Controls are created with this form as owner.
TF_CEP::TF_CEP(Component* AOwner) : Form(AOwner, "F_CEP")
{
    Caption = "Pesquisa CEP";
    BorderStyle = platform::ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    Width = 640;
    Height = 420;
    const auto posiciona = [](Control* c, int left, int top, int width, int height) {
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
    };
    const auto rotulo = [&](const char* nome, const char* texto, int left, int top, int width) {
        auto* label = new Label(this, nome, this);
        label->Caption = texto;
        posiciona(label, left, top, width, 16);
        return label;
    };
    const auto edicao = [&](const char* nome, int left, int width) {
        auto* edit = new Edit(this, nome, this);
        // Held in capitals as typed.
        edit->OnChange = [edit](Component*) { edit->SetText(platform::text::UpperCase(edit->Text())); };
        posiciona(edit, left, 24, width, 21);
        return edit;
    };
    Label1 = rotulo("Label1", "UF", 8, 8, 40);
    edtUf = edicao("edtUf", 8, 40);
    Label2 = rotulo("Label2", "Município", 56, 8, 180);
    edtMunic = edicao("edtMunic", 56, 180);
    Label3 = rotulo("Label3", "Endereço", 244, 8, 200);
    edtEnd = edicao("edtEnd", 244, 200);
    Label4 = rotulo("Label4", "Bairro", 452, 8, 170);
    edtBairro = edicao("edtBairro", 452, 170);
    Label5 = rotulo("Label5", "Limitar ao máximo", 8, 56, 110);
    spnLimite = new NumEdit(this, "spnLimite", this);
    spnLimite->DisplayFormat = "0";
    spnLimite->SetValue(30);
    posiciona(spnLimite, 120, 52, 50, 21);
    Label6 = rotulo("Label6", "Resultados", 176, 56, 80);

    // The fields must be defined before CreateDataSet, and their names must match those used by
    // the grid columns and by B_LocalizaClick.
    CDS.AddField("Cep", platform::db::DataType::String, 20);
    CDS.AddField("Endereco", platform::db::DataType::String, 100);
    CDS.AddField("Bairro", platform::db::DataType::String, 100);
    CDS.AddField("Municipio", platform::db::DataType::String, 100);
    CDS.AddField("Uf", platform::db::DataType::String, 20);
    CDS.CreateDataSet();
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DataSource1);
    posiciona(DBGrid1, 8, 84, 616, 250);
    // Pairs a CDS field with its heading and width. The columns are made read-only below, so the
    // grid serves for choosing a row and not for editing it.
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"Cep", "CEP", 70}, {"Endereco", "Endereco", 200}, {"Bairro", "Bairro", 120},
                   {"Municipio", "Municipio", 150}, {"Uf", "UF", 40}};
    for (const auto& c : colunas) {
        Column coluna;
        coluna.FieldName = c.campo;
        coluna.Title = c.titulo;
        coluna.Width = c.largura;
        coluna.ReadOnly = true;
        DBGrid1->Columns.push_back(coluna);
    }

    B_OK = new Button(this, "B_OK", this);
    B_OK->Caption = "&OK";
    posiciona(B_OK, 8, 344, 100, 25);
    B_Cancela = new Button(this, "B_Cancela", this);
    B_Cancela->Caption = "&Cancela";
    posiciona(B_Cancela, 116, 344, 100, 25);
    B_Localiza = new Button(this, "B_Localiza", this);
    B_Localiza->Caption = "&Localizar";
    posiciona(B_Localiza, 300, 50, 100, 25);
    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Localizar1 = new MenuItem(this, "Localizar1");
    Localizar1->Caption = "&Localizar";
    // The popup menu also carries the keyboard shortcuts: F3 searches, Enter confirms and Escape
    // cancels.
    Localizar1->ShortCut = MakeShortCut(VK_F3, ssNone);
    OK1 = new MenuItem(this, "OK1");
    OK1->Caption = "OK";
    OK1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    Cancela1 = new MenuItem(this, "Cancela1");
    Cancela1->Caption = "Cancela";
    Cancela1->ShortCut = MakeShortCut(VK_ESCAPE, ssNone);
    PopupMenu1->Add(Localizar1);
    PopupMenu1->Add(OK1);
    PopupMenu1->Add(Cancela1);
    Popup = PopupMenu1;

    // The text of both queries is set once here; SincronizaTabelas then just closes them, changes
    // the parameters and opens them again.
    Q_Cidade.SQL().Add("SELECT ID_CIDADE FROM TALVO_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO");
    Q_CEP.SQL().Add("SELECT CEP FROM TALVO_FIN.CEP WHERE CEP = :CEP");

    // Buttons, menu items and the grid's double click share three handlers, so a change in one
    // handler reaches each way of triggering it.
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_OKClick(Sender); };
}

void TF_CEP::Inicializa()
{
    // Resets the whole structure, IDCidade included, so that a query that finds nothing does not
    // leave the previous address behind.
    Dados = {};
}

int TF_CEP::Consulta(const std::string& pCEP)
{
    // Just the length and the hyphen's position are tested. A refused text returns before
    // Inicializa, so Dados still hold the previous address.
    if (pCEP.size() != 9 || pCEP[5] != '-')
        return -1;
    try {
        Inicializa();
        // The service is asked without the hyphen: "12345-678" becomes "12345678".
        const std::string digitos = pCEP.substr(0, 5) + pCEP.substr(6);
        const auto entradas = Servico()->ConsultaCep(U_CEP::HashAut(), digitos, U_CEP::Info());
        if (entradas.empty())
            return -1;
        // When several entries come back, the first one is used.
        const auto& e = entradas.front();
        Dados.CodigoMunicipio = e.GetString("cod_munic");
        Dados.CEP = U_SEFAZ::CEPComHifen(e.GetString("cep"));
        Dados.Endereco = e.GetString("endereco");
        Dados.UF = e.GetString("uf");
        Dados.Municipio = e.GetString("nome_munic");
        Dados.Bairro = e.GetString("bairro");
        // Runs inside the try block, so a database failure also gives 9; by then Dados are already
        // filled with the service's answer.
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        return 9;
    }
}

void TF_CEP::SincronizaTabelas()
{
    // The city is settled before the postal code because the CEP row stores the city's key from
    // Dados.IDCidade. A city is matched by state and name together, so equal names in different
    // states stay separate.
    Q_Cidade.Close();
    Q_Cidade.ParamByName("UF").SetAsString(Dados.UF);
    Q_Cidade.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    Q_Cidade.Open();
    if (!Q_Cidade.IsEmpty()) {
        Dados.IDCidade = Q_Cidade.FieldByName("ID_CIDADE").AsFloat();
    } else {
        // An unknown city takes its key from the sequence, and the CEP insert further down uses
        // that same key.
        Dados.IDCidade = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_CIDADE");
        platform::db::Query grava("Q_GravaCidade", "Data_Base");
        // The city's key goes to CODIGO_CIDADE as well, the column by which the postal codes' readers find it.
        grava.SQL().Add("INSERT INTO TALVO_FIN.CIDADE (ID_CIDADE, CODIGO, CODIGO_CIDADE, DESCRICAO, UF, ");
        grava.SQL().Add("       CODIGO_MUNICIPIO_IBGE) ");
        grava.SQL().Add("VALUES (:ID_CIDADE, :CODIGO, :CODIGO_CIDADE, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE) ");
        grava.ParamByName("ID_CIDADE").SetAsFloat(Dados.IDCidade);
        grava.ParamByName("CODIGO").SetAsFloat(Dados.IDCidade);
        grava.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
        grava.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
        grava.ParamByName("UF").SetAsString(Dados.UF);
        grava.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsFloat(platform::text::StrToFloat(Dados.CodigoMunicipio));
        grava.ExecSQL();
    }
    Q_CEP.Close();
    Q_CEP.ParamByName("CEP").SetAsString(Dados.CEP);
    Q_CEP.Open();
    // A postal code already on file is left as it is: street and district are not updated from the
    // service's answer.
    if (!Q_CEP.IsEmpty())
        return;
    platform::db::Query grava("Q_GravaCEP", "Data_Base");
    grava.SQL().Add("INSERT INTO TALVO_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) ");
    grava.SQL().Add("VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO) ");
    grava.ParamByName("CEP").SetAsString(Dados.CEP);
    grava.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
    grava.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
    grava.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
    grava.ExecSQL();
}

int TF_CEP::Pesquisa()
{
    if (ShowModal() != mrOk)
        return -2;
    // The grid holds codes that went through CEPComHifen, the hyphenated form Consulta expects.
    // The result is therefore one of Consulta's codes, or -2 from the line above.
    return Consulta(CDS.FieldByName("Cep").AsString());
}

void TF_CEP::B_LocalizaClick(Component*)
{
    // The service is called before the table is emptied, so if the call throws, the earlier
    // results stay in the grid. No exception is caught here.
    const auto entradas =
        Servico()->ConsultaEndereco(U_CEP::HashAut(), edtEnd->Text(), edtBairro->Text(), edtMunic->Text(), edtUf->Text(),
                                    static_cast<std::int32_t>(spnLimite->Value()), U_CEP::Info());
    CDS.Close();
    CDS.CreateDataSet();
    for (const auto& e : entradas) {
        CDS.Append();
        CDS.FieldByName("Cep").SetAsString(U_SEFAZ::CEPComHifen(e.GetString("cep")));
        CDS.FieldByName("Endereco").SetAsString(e.GetString("endereco"));
        CDS.FieldByName("Bairro").SetAsString(e.GetString("bairro"));
        CDS.FieldByName("Municipio").SetAsString(e.GetString("nome_munic"));
        CDS.FieldByName("Uf").SetAsString(e.GetString("uf"));
        CDS.Post();
    }
    // Back to the first row, so that OK pressed straight after a search takes the first result.
    CDS.First();
    SetActiveControl(DBGrid1);
}

void TF_CEP::B_OKClick(Component*)
{
    // Setting ModalResult ends ShowModal; Pesquisa then reads the current row of CDS.
    ModalResult = mrOk;
}

void TF_CEP::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

// The host's own window opens the search while no window of the system does.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

TALVO_EXPORT void PesquisaCEP()
{
    // Owned releases the form when the function ends. A message appears only for result 0; a
    // cancelled or failed search ends without one.
    const Owned<TF_CEP> pesquisa(Create<TF_CEP>(&App()));
    if (pesquisa->Pesquisa() == 0)
        MessageDlg("CEP " + pesquisa->Dados.CEP + ": " + pesquisa->Dados.Endereco + " - " + pesquisa->Dados.Municipio +
                       "/" + pesquisa->Dados.UF,
                   MsgDlgType::Information, mbOK);
}
