#include "finance/U_TipoCodBar.h"

#include "core/U_TALVO.h"
#include "finance/U_Banco.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/engine/Session.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

namespace U_TipoCodBar {

namespace {

// The row's key and its links to the title and to the layout: a slip never rewrites them.
constexpr std::array<std::string_view, 3> kCamposDaLigacao = {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR",
                                                              "ID_TIPO_CODBAR"};

double Numero(Query& consulta, const char* campo)
{
    consulta.Open();
    return consulta.FieldByName(campo).IsNull() ? 0 : consulta.FieldByName(campo).AsFloat();
}

}

bool ExisteOutroPadrao(double CodigoBanco, double IdTipoCodBar)
{
    Query consulta("Q_Padrao", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(1) QUANTIDADE FROM TALVO_FIN.TIPO_CODBAR");
    consulta.SQL().Add(" WHERE CODIGO_BANCO = :CODIGO_BANCO");
    consulta.SQL().Add("   AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR");
    consulta.SQL().Add("   AND CODIGO_BARRA_PADRAO = 1");
    consulta.ParamByName("CODIGO_BANCO").SetValue(CodigoBanco);
    consulta.ParamByName("ID_TIPO_CODBAR").SetValue(IdTipoCodBar);
    return Numero(consulta, "QUANTIDADE") > 0;
}

bool CampoBoletoValido(const std::string& NomeCampo)
{
    if (std::find(kCamposDaLigacao.begin(), kCamposDaLigacao.end(), NomeCampo) != kCamposDaLigacao.end())
        return false;
    Query consulta("Q_NomeCampo", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(1) QUANTIDADE FROM ALL_TAB_COLUMNS");
    consulta.SQL().Add(" WHERE OWNER = 'TALVO_FIN'");
    consulta.SQL().Add("   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'");
    consulta.SQL().Add("   AND COLUMN_NAME = :NOME_CAMPO");
    consulta.ParamByName("NOME_CAMPO").SetValue(NomeCampo);
    return Numero(consulta, "QUANTIDADE") > 0;
}

int ProximaOrdem(double IdTipoCodBar)
{
    Query consulta("Q_Ordem", "Data_Base");
    consulta.SQL().Add("SELECT NVL(MAX(ORDEM), 0) + 1 ORDEM FROM TALVO_FIN.CONFIG_BOLETO");
    consulta.SQL().Add(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR");
    consulta.SQL().Add("   AND TIPO = 0");
    consulta.ParamByName("ID_TIPO_CODBAR").SetValue(IdTipoCodBar);
    return static_cast<int>(Numero(consulta, "ORDEM"));
}

void CopiaTipoCodBar(double IdTipoCodBarOrigem, double CodigoBancoDestino)
{
    Query bloco("Q_CopiaTipo", "Data_Base");
    bloco.SQL().Add("/*PRG #3564*/");
    bloco.SQL().Add("DECLARE");
    bloco.SQL().Add("  v_id_tipo_codbar NUMBER;");
    bloco.SQL().Add("BEGIN");
    bloco.SQL().Add("  FOR t IN (SELECT DESCRICAO FROM TALVO_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem) LOOP");
    bloco.SQL().Add("    SELECT TALVO_FIN.SQ_TIPO_CODBAR.NEXTVAL INTO v_id_tipo_codbar FROM DUAL;");
    bloco.SQL().Add("    INSERT INTO TALVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO)");
    bloco.SQL().Add("    VALUES (v_id_tipo_codbar, :Codigo_Banco_Destino, t.DESCRICAO);");
    bloco.SQL().Add("    FOR c IN (SELECT ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO");
    bloco.SQL().Add("                FROM TALVO_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem) LOOP");
    bloco.SQL().Add("      INSERT INTO TALVO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,");
    bloco.SQL().Add("                                           DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)");
    bloco.SQL().Add("      VALUES (TALVO_FIN.SQ_CONFIG_BOLETO.NEXTVAL, v_id_tipo_codbar, :Codigo_Banco_Destino, c.ORDEM,");
    bloco.SQL().Add("              c.DESCRICAO, c.NOME_CAMPO, c.POSICAO, c.TAMANHO, c.TIPO);");
    bloco.SQL().Add("    END LOOP;");
    bloco.SQL().Add("  END LOOP;");
    bloco.SQL().Add("END;");
    bloco.ParamByName("id_tipo_codbar_origem").SetValue(IdTipoCodBarOrigem);
    bloco.ParamByName("Codigo_Banco_Destino").SetValue(CodigoBancoDestino);
    platform::db::Transaction transacao(bloco.GetDatabase());
    bloco.ExecSQL();
    transacao.Commit();
}

double TipoCodBarPadrao(double CodigoBanco)
{
    Query consulta("Q_TipoPadrao", "Data_Base");
    consulta.SQL().Add("SELECT ID_TIPO_CODBAR FROM TALVO_FIN.TIPO_CODBAR");
    consulta.SQL().Add(" WHERE CODIGO_BANCO = :CODIGO_BANCO");
    consulta.SQL().Add("   AND CODIGO_BARRA_PADRAO = 1");
    consulta.ParamByName("CODIGO_BANCO").SetValue(CodigoBanco);
    return Numero(consulta, "ID_TIPO_CODBAR");
}

}

namespace {

Button* CriaBotao(Form& form, const std::string& name, const std::string& caption)
{
    auto* botao = new Button(&form, name, &form);
    botao->Caption = caption;
    return botao;
}

Label* CriaRotulo(Form& form, const std::string& name, const std::string& caption)
{
    auto* rotulo = new Label(&form, name, &form);
    rotulo->Caption = caption;
    return rotulo;
}

// A data edit with its caption beside it.
DBEdit* CriaEdit(Form& form, const std::string& name, const std::string& legenda)
{
    CriaRotulo(form, "L_" + name, legenda);
    auto* edit = new DBEdit(&form, name, &form);
    edit->TabStop = true;
    return edit;
}

// The bank's name, empty for a code no bank has.
std::string NomeDoBanco(double Codigo)
{
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant(Codigo));
    return nome.IsNull() ? std::string() : nome.AsString();
}

}

TF_TipoCodBar::TF_TipoCodBar(Component* AOwner) : TF_DetailGrid2(AOwner, "F_TipoCodBar")
{
    Caption = "Tipo de CodBar";
    CriaRotulo(*this, "L_DBText_Codigo", "Código");
    DBText_Codigo = new DBText(this, "DBText_Codigo", this);
    DBEdit_Descricao = CriaEdit(*this, "DBEdit_Descricao", "Descrição");
    DBCheckBox_Padrao = new DBCheckBox(this, "DBCheckBox_Padrao", this);
    DBCheckBox_Padrao->Caption = "Padrão";
    DBCheckBox_Padrao->ValueChecked = "1";
    DBCheckBox_Padrao->ValueUnchecked = "0";
    FirstTabField = DBEdit_Descricao;

    Q_Config_Boleto.SQL().Add("SELECT SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO,");
    Q_Config_Boleto.SQL().Add("       POSICAO, TAMANHO, TIPO, DESCRICAO_TIPO");
    Q_Config_Boleto.SQL().Add("  FROM Talvo_Fin.v_Config_Boleto");
    Q_Config_Boleto.SQL().Add(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR");
    Q_Config_Boleto.SQL().Add(" ORDER BY TIPO, ORDEM");
    Q_Config_Boleto.SetCachedUpdates(true);
    Upd_Config_Boleto.InsertSQL.Add("INSERT INTO TALVO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,");
    Upd_Config_Boleto.InsertSQL.Add("  DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)");
    Upd_Config_Boleto.InsertSQL.Add("VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM,");
    Upd_Config_Boleto.InsertSQL.Add("  :DESCRICAO, :NOME_CAMPO, :POSICAO, :TAMANHO, :TIPO)");
    Upd_Config_Boleto.ModifySQL.Add("UPDATE TALVO_FIN.CONFIG_BOLETO SET ORDEM = :ORDEM, DESCRICAO = :DESCRICAO, NOME_CAMPO = :NOME_CAMPO,");
    Upd_Config_Boleto.ModifySQL.Add("  POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO");
    Upd_Config_Boleto.ModifySQL.Add(" WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
    Upd_Config_Boleto.DeleteSQL.Add("DELETE FROM TALVO_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
    Q_Config_Boleto.UpdateObject = &Upd_Config_Boleto;
    Q_Config_Boleto.AfterInsert = [this](Dataset& d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto.BeforePost = [this](Dataset& d) { Q_Config_BoletoBeforePost(d); };

    cxGrid1 = new CxGrid(this, "cxGrid1", this);
    cxGrid1DBTableView1 = cxGrid1->CreateView("cxGrid1DBTableView1");
    cxGrid1DBTableView1->SetDataSource(&DS_Config_Boleto);
    cxGrid1DBTableView1->Editing = false;
    const std::tuple<const char*, const char*, int> colunas[] = {{"ORDEM", "Ordem", 50},
                                                                {"NOME_CAMPO", "Campo", 150},
                                                                {"DESCRICAO", "Descrição Campo", 200},
                                                                {"POSICAO", "Posição", 60},
                                                                {"TAMANHO", "Tamanho", 60},
                                                                {"DESCRICAO_TIPO", "Tipo", 120}};
    for (const auto& [campo, legenda, largura] : colunas)
        cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo, campo, legenda, largura)->Editing =
            false;
    cxGrid1DBTableView1->GetColumnByFieldName("DESCRICAO_TIPO")->SetGroupIndex(0);
    B_Adiciona = CriaBotao(*this, "B_Adiciona", "Adiciona");
    B_Modifica = CriaBotao(*this, "B_Modifica", "Modifica");
    B_Exclui = CriaBotao(*this, "B_Exclui", "Exclui");
    for (Button* botao : {B_Adiciona, B_Modifica, B_Exclui})
        botao->OnClick = [this](Component* Sender) { ChamaCadastroConfigBoleto(Sender); };
    F_Config_Boleto = Create<TF_Config_Boleto>(this);
    F_Config_Boleto->Liga(DS_Config_Boleto);
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    DestroyComponents();
}

void TF_TipoCodBar::Liga(platform::db::DataSource& DS_TipoCodBar)
{
    DBText_Codigo->SetDataSource(&DS_TipoCodBar);
    DBText_Codigo->SetDataField("ID_TIPO_CODBAR");
    DBEdit_Descricao->SetDataSource(&DS_TipoCodBar);
    DBEdit_Descricao->SetDataField("DESCRICAO");
    DBCheckBox_Padrao->SetDataSource(&DS_TipoCodBar);
    DBCheckBox_Padrao->SetDataField("CODIGO_BARRA_PADRAO");
}

void TF_TipoCodBar::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    AbreCampos();
}

void TF_TipoCodBar::AbreCampos()
{
    Q_Config_Boleto.Close();
    Q_Config_Boleto.ParamByName("ID_TIPO_CODBAR").SetValue(MainTable->FieldByName("ID_TIPO_CODBAR").AsVariant());
    Q_Config_Boleto.Open();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(Component* Sender)
{
    if (Sender == B_Exclui) {
        if (!Q_Config_Boleto.IsEmpty())
            F_Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
    } else {
        if (C_DetailGrid2::EmEdicao(MainTable))
            Grava();
        else
            MainTable->Edit();
        const Variant lembrado = Q_Config_Boleto.Active() && !Q_Config_Boleto.IsEmpty()
            ? Q_Config_Boleto.FieldByName("SEQUENCIAL_CONFIG_BOLETO").AsVariant()
            : Variant::Null();
        if (!Q_Config_Boleto.Active())
            AbreCampos();
        if (Sender == B_Adiciona)
            F_Config_Boleto->NovoRegistro(Q_Config_Boleto);
        else if (!Q_Config_Boleto.IsEmpty())
            F_Config_Boleto->AlteraRegistro(Q_Config_Boleto);
        AbreCampos();
        if (!lembrado.IsNull())
            Q_Config_Boleto.Locate("SEQUENCIAL_CONFIG_BOLETO", lembrado);
        return;
    }
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
}

void TF_TipoCodBar::Q_Config_BoletoAfterInsert(Dataset& DataSet)
{
    const double tipo = MainTable->FieldByName("ID_TIPO_CODBAR").AsFloat();
    DataSet.FieldByName("SEQUENCIAL_CONFIG_BOLETO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_CONFIG_BOLETO"));
    DataSet.FieldByName("ID_TIPO_CODBAR").SetAsFloat(tipo);
    DataSet.FieldByName("TIPO").SetAsInteger(0);
    DataSet.FieldByName("ORDEM").SetAsInteger(U_TipoCodBar::ProximaOrdem(tipo));
}

void TF_TipoCodBar::Q_Config_BoletoBeforePost(Dataset& DataSet)
{
    bool valido = false;
    try {
        valido = U_TipoCodBar::CampoBoletoValido(DataSet.FieldByName("NOME_CAMPO").AsString());
    } catch (const platform::db::OracleError&) {
        // A lookup that fails refuses the row like an unknown name.
        valido = false;
    }
    if (!valido) {
        MessageDlg(U_TipoCodBar::kCampoInvalido, MsgDlgType::Error, mbOK);
        Abort();
    }
}

TF_Config_Boleto::TF_Config_Boleto(Component* AOwner) : TF_DetailGrid2(AOwner, "F_Config_Boleto")
{
    Caption = "Detalhes Pagamento Eletrônico";
    DBEdit_Ordem = CriaEdit(*this, "DBEdit_Ordem", "Ordem");
    DBEdit_Campo = CriaEdit(*this, "DBEdit_Campo", "Campo");
    DBEdit_Campo->OnExit = [this](Component* Sender) { DBEdit_CampoExit(Sender); };
    DBEdit_Campo->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { DBEdit_CampoKeyDown(c, Key, Shift); };
    B_Campo = CriaBotao(*this, "B_Campo", "...");
    B_Campo->OnClick = [this](Component* Sender) { B_CampoClick(Sender); };
    DBEdit_Descricao = CriaEdit(*this, "DBEdit_Descricao", "Descrição");
    DBEdit_Posicao = CriaEdit(*this, "DBEdit_Posicao", "Posição");
    DBEdit_Tamanho = CriaEdit(*this, "DBEdit_Tamanho", "Tamanho");
    RG_Tipo = new RadioGroup(this, "RG_Tipo", this);
    RG_Tipo->Caption = " Tipo ";
    RG_Tipo->Items = {"Código Barra", "Linha Digitável"};
    RG_Tipo->OnClick = [this](Component*) {
        if (C_DetailGrid2::EmEdicao(MainTable) && RG_Tipo->ItemIndex() >= 0)
            MainTable->FieldByName("TIPO").SetAsInteger(RG_Tipo->ItemIndex());
    };
    FirstTabField = DBEdit_Campo;
    OnShow = [this](Component* Sender) {
        FormShow(Sender);
        RG_Tipo->SetItemIndex(MainTable->FieldByName("TIPO").AsInteger());
    };
}

void TF_Config_Boleto::Liga(platform::db::DataSource& DS_Config_Boleto)
{
    const std::pair<DBEdit*, const char*> campos[] = {{DBEdit_Ordem, "ORDEM"},
                                                      {DBEdit_Campo, "NOME_CAMPO"},
                                                      {DBEdit_Descricao, "DESCRICAO"},
                                                      {DBEdit_Posicao, "POSICAO"},
                                                      {DBEdit_Tamanho, "TAMANHO"}};
    for (const auto& [edit, campo] : campos) {
        edit->SetDataSource(&DS_Config_Boleto);
        edit->SetDataField(campo);
    }
}

void TF_Config_Boleto::DBEdit_CampoKeyDown(Component* Sender, int& Key, ShiftState)
{
    if (Key == VK_F3)
        B_CampoClick(Sender);
}

// The columns of the modality record, as the dictionary lists them.
void TF_Config_Boleto::B_CampoClick(Component*)
{
    DBEdit_Campo->SetFocus();
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT COLUMN_NAME \"Nome do Campo\" FROM ALL_TAB_COLUMNS",
         " WHERE OWNER = 'TALVO_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'"},
        1, false);
    if (escolhido.IsNull())
        return;
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
    MainTable->FieldByName("NOME_CAMPO").SetAsString(escolhido.AsString());
}

void TF_Config_Boleto::DBEdit_CampoExit(Component*)
{
    const std::string nome = MainTable->FieldByName("NOME_CAMPO").AsString();
    if (nome.empty())
        return;
    if (!U_TipoCodBar::CampoBoletoValido(nome)) {
        MessageDlg(U_TipoCodBar::kCampoInvalido, MsgDlgType::Error, mbOK);
        return;
    }
    if (MainTable->State() == DatasetState::Insert && MainTable->FieldByName("DESCRICAO").AsString().empty())
        MainTable->FieldByName("DESCRICAO").SetAsString(nome);
}

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(Component* AOwner) : TFilter(AOwner, "F_Copia_Config_Boleto")
{
    Caption = "Copiar Configuração do Boleto de um Banco para Outro";
    CriaRotulo(*this, "L_LegendaBancoOrigem", "Banco Origem");
    L_BancoOrigem = new Label(this, "L_BancoOrigem", this);
    CriaRotulo(*this, "L_LegendaTipoCodBarOrigem", "Tipo CodBar");
    L_TipoCodBarOrigem = new Label(this, "L_TipoCodBarOrigem", this);
    CriaRotulo(*this, "L_LegendaBancoDestino", "Banco Destino");
    E_BancoDestino = new NumEdit(this, "E_BancoDestino", this);
    E_BancoDestino->DisplayFormat = "0";
    E_BancoDestino->TabStop = true;
    E_BancoDestino->OnExit = [this](Component* Sender) { E_BancoDestinoExit(Sender); };
    E_BancoDestino->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { E_BancoDestinoKeyDown(c, Key, Shift); };
    B_BancoDestino = CriaBotao(*this, "B_BancoDestino", "...");
    B_BancoDestino->OnClick = [this](Component* Sender) { B_BancoDestinoClick(Sender); };
    L_NomeBancoDestino = new Label(this, "L_NomeBancoDestino", this);
}

void TF_Copia_Config_Boleto::E_BancoDestinoKeyDown(Component* Sender, int& Key, ShiftState)
{
    if (Key == VK_F3)
        B_BancoDestinoClick(Sender);
}

void TF_Copia_Config_Boleto::B_BancoDestinoClick(Component*)
{
    E_BancoDestino->SetFocus();
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM TALVO_FIN.BANCO",
         " WHERE UPPER(NOME) LIKE :WordSearch"},
        2, true);
    if (escolhido.IsNull())
        return;
    E_BancoDestino->SetValue(escolhido.AsFloat());
    E_BancoDestinoExit(E_BancoDestino);
}

void TF_Copia_Config_Boleto::E_BancoDestinoExit(Component*)
{
    const double codigo = E_BancoDestino->Value();
    L_NomeBancoDestino->Caption = codigo == 0 ? std::string() : NomeDoBanco(codigo);
}

void TF_Copia_Config_Boleto::B_OKClick(Component* Sender)
{
    const double destino = E_BancoDestino->Value();
    if (U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "CODIGO_BANCO", "CODIGO_BANCO", "", Variant(destino)).IsNull()) {
        MessageBox("Banco Destino informado (" + E_BancoDestino->Text() + ") não encontrado !\rInforme um Banco válido!",
                   ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        E_BancoDestino->SetFocus();
        return;
    }
    try {
        U_TipoCodBar::CopiaTipoCodBar(idTipoCodBarOrigem, destino);
    } catch (const std::exception& erro) {
        MessageBox(std::string("Problemas ao Copiar Tipo. Processo Cancelado!\r\r") + erro.what(), ".:: Advertência ::.",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    TFilter::B_OKClick(Sender);
}
