/*
 * Maintains the records of TALVO_FIN.BANCO through a grid form and a detail form that share one
 * cached query, Q_Banco, so both work on the same current record. CadastrarBancos opens the grid
 * form, whose FormCreate creates the detail form; the latter's constructor reads F_Banco, so the
 * grid form has to exist first. The detail form adds three child grids, for barcode types,
 * statement histories and financial products, filtered by the bank's code. Adding or changing
 * through their buttons saves the bank first, and each child query has its own cached updates.
 */
#include "finance/U_Banco.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "finance/U_Banco_Detalhe_Extrato_Bancario.h"
#include "finance/U_Detalhe_Banco_Cheque.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_TipoCodBar.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/text/Strings.h"

#include <cctype>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

// Both references are used across the two forms: the detail form reaches the shared query and data
// source through F_Banco, and the grid form opens its editor through F_Banco_Detalhe.
platform::ui::ComponentRef<TF_Banco> F_Banco;
platform::ui::ComponentRef<TF_Banco_Detalhe> F_Banco_Detalhe;

namespace U_Banco {

namespace {

// Columns set to 0 on insert: counts and the print positions of the three cheques.
const char* const kZeradasNaInclusao[] = {
    "QUANTIDADE_CHEQUES", "QUANTIDADE_LINHAS", "LARGURA", "IMPRESSAO_OITAVOS", "LINHA_VALOR", "LINHA_EXTENSO1",
    "LINHA_EXTENSO2", "LINHA_NOMINAL", "LINHA_DATA", "LINHA_ANO", "COLUNA_VALOR", "COLUNA_EXTENSO1",
    "COLUNA_EXTENSO2", "COLUNA_NOMINAL", "COLUNA_DATA", "COLUNA_ANO", "COLUNA_VALOR_CHEQUE2",
    "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2", "COLUNA_DATA_CHEQUE2",
    "COLUNA_ANO_CHEQUE2", "COLUNA_VALOR_CHEQUE3", "COLUNA_EXTENSO1_CHEQUE3", "COLUNA_EXTENSO2_CHEQUE3",
    "COLUNA_NOMINAL_CHEQUE3", "COLUNA_DATA_CHEQUE3", "COLUNA_ANO_CHEQUE3"};

// Gives the SQL expression that stores a column, normally its parameter. For the initial
// remittance number a null becomes 1 in the statement itself, which backs up PreparaGravacao.
std::string ValorGravado(const std::string& coluna)
{
    if (coluna == "NUMERO_INICIAL_REMESSA_PAGFOR")
        return "NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)";
    return ":" + coluna;
}

// Builds the three statements from the one column list, so INSERT and UPDATE cannot drift apart.
// For CODIGO_BANCO and NOME the pieces are "CODIGO_BANCO, NOME", ":CODIGO_BANCO, :NOME" and
// "CODIGO_BANCO = :CODIGO_BANCO, NOME = :NOME".
void MontaAtualizacao(platform::db::UpdateSQL& update)
{
    const auto& colunas = ColunasGravadas();
    std::string lista, valores, atribuicoes;
    for (const auto& coluna : colunas) {
        // Has to be worked out before lista grows: it is empty for the first column alone, and the
        // same separator serves all three strings.
        const std::string separador = lista.empty() ? "" : ", ";
        lista += separador + coluna;
        valores += separador + ValorGravado(coluna);
        atribuicoes += separador + coluna + " = " + ValorGravado(coluna);
    }
    update.InsertSQL.Add("INSERT INTO TALVO_FIN.BANCO (" + lista + ")");
    update.InsertSQL.Add("VALUES (" + valores + ")");
    update.ModifySQL.Add("UPDATE TALVO_FIN.BANCO SET " + atribuicoes);
    // The OLD_ parameter carries the code as it was read. CODIGO_BANCO is itself among the
    // assigned columns, so searching by the new value would miss the row when the code is changed.
    update.ModifySQL.Add("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    update.DeleteSQL.Add("DELETE FROM TALVO_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
}

}

// Names the columns that are written back. The query reads B.* and two columns of the joined
// account, but an edit to a column missing from this list never reaches the table. The vector is
// built on the first call and the same one is returned afterwards.
const std::vector<std::string>& ColunasGravadas()
{
    static const std::vector<std::string> colunas = [] {
        std::vector<std::string> c = {"CODIGO_BANCO", "NOME", "HOME_PAGE", "BANCO_CORRESPONDENTE",
                                      "REMESSA_PAGAMENTO_ELETRONICO", "RETORNO_PAGAMENTO_ELETRONICO",
                                      "LEIAUTE_PAGFOR", "CODIGO_ISPB", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                      "DENSIDADE_GRAVACAO_PAGFOR", "NUMERO_INICIAL_REMESSA_PAGFOR",
                                      "DIGITO_IMPRESSORA_CHEQUE", "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO",
                                      "DESCRICAO_VENCIMENTO", "ANO_QUANTIDADE_CASAS"};
        // Takes the zeroed columns from the array that AplicaPadroes also walks, so a column added
        // there is both initialised on insert and saved.
        c.insert(c.end(), std::begin(kZeradasNaInclusao), std::end(kZeradasNaInclusao));
        for (const char* coluna : {"TIPO_NUMERACAO_BOLETO", "NUMERO_DOCUMENTO_BOLETO", "TAXA", "ENDERECO", "CIDADE",
                                   "CEP", "SEQUENCIAL_CONTA_GARANTIDA", "INCIDE_FLUXO", "SEQUENCIAL_CONTA_COBRANCA"})
            c.push_back(coluna);
        return c;
    }();
    return colunas;
}

// Fills the layout combo box, which accepts list entries only. The default set in AplicaPadroes,
// "CNAB 240", has to remain one of these texts.
const std::vector<std::string>& Leiautes()
{
    static const std::vector<std::string> leiautes = {"CNAB 240", "CNAB 320", "CNAB 400", "CNAB 500", "CNAB 600"};
    return leiautes;
}

// Runs from the query's AfterInsert, so the values are in place before the user types and can
// still be changed. CODIGO_BANCO and NOME get no default and are left for the user to fill in.
void AplicaPadroes(Dataset& Banco)
{
    Banco.FieldByName("BANCO_CORRESPONDENTE").SetAsInteger(0);
    Banco.FieldByName("TIPO_NUMERACAO_BOLETO").SetAsString("B");
    Banco.FieldByName("NUMERO_DOCUMENTO_BOLETO").SetAsString("T");
    for (const char* coluna : kZeradasNaInclusao)
        Banco.FieldByName(coluna).SetAsInteger(0);
    Banco.FieldByName("ANO_QUANTIDADE_CASAS").SetAsInteger(4);
    Banco.FieldByName("DESCRICAO_VENCIMENTO").SetAsString("BOM PARA ");
    Banco.FieldByName("LEIAUTE_PAGFOR").SetAsString("CNAB 240");
    Banco.FieldByName("NUMERO_INICIAL_REMESSA_PAGFOR").SetAsInteger(1);
}

// Runs before each post of the bank query, for new and changed records alike. Null, 0 and negative
// numbers become 1, while a value such as 7 is kept.
void PreparaGravacao(Dataset& Banco)
{
    auto& remessa = Banco.FieldByName("NUMERO_INICIAL_REMESSA_PAGFOR");
    if (remessa.IsNull() || remessa.AsFloat() < 1)
        remessa.SetAsInteger(1);
}

// Tells whether an account of this bank has a row in homologacao_boleto. The first half of the
// union reaches the bank through the account's own agency; the second goes through the
// corresponding account in SEQ_CONTA_CORRESPONDENTE, so a bank that is only the correspondent
// counts too. AplicaBloqueio uses the answer to lock the bank's identity.
bool BancoHomologado(double CodigoBanco)
{
    platform::db::Query consulta("Q_Homologacao", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(1) QUANTIDADE FROM (");
    consulta.SQL().Add("SELECT H.SEQUENCIAL_CONTA_CORRENTE");
    consulta.SQL().Add("  FROM talvo_fin.homologacao_boleto H, TALVO_FIN.CONTA_CORRENTE C, TALVO_FIN.AGENCIA A");
    consulta.SQL().Add(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE");
    consulta.SQL().Add("   AND A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA");
    consulta.SQL().Add("   AND A.CODIGO_BANCO = :CODIGO_BANCO");
    // UNION ALL may count an account twice when both paths lead to the same bank. That does no
    // harm, because the result is only compared with zero.
    consulta.SQL().Add("UNION ALL");
    consulta.SQL().Add("SELECT H.SEQUENCIAL_CONTA_CORRENTE");
    consulta.SQL().Add("  FROM talvo_fin.homologacao_boleto H, TALVO_FIN.CONTA_CORRENTE C,");
    consulta.SQL().Add("       TALVO_FIN.CONTA_CORRENTE CC, TALVO_FIN.AGENCIA A");
    consulta.SQL().Add(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE");
    consulta.SQL().Add("   AND CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE");
    consulta.SQL().Add("   AND A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA");
    consulta.SQL().Add("   AND A.CODIGO_BANCO = :CODIGO_BANCO)");
    consulta.ParamByName("CODIGO_BANCO").SetValue(CodigoBanco);
    consulta.Open();
    // A COUNT without GROUP BY returns one row even when nothing matches, so the field can be read
    // without testing for an empty result.
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// Backspace passes whatever the length, otherwise a full field could not be corrected. A digit
// passes while fewer than eight characters are present: after "1234567" one more is taken, after
// "12345678" none.
bool AceitaTeclaIspb(char Key, const std::string& Texto)
{
    if (Key == '\b')
        return true;
    // The cast matters because isdigit is undefined for negative values, which an accented
    // character gives where char is signed.
    return std::isdigit(static_cast<unsigned char>(Key)) && Texto.size() < 8;
}

// Shows the bank form modally and releases it on both ways out. An exception raised inside the
// dialog is passed on to the caller after the release.
void CadastrarBancos()
{
    F_Banco = Create<TF_Banco>(&App());
    try {
        F_Banco->ShowModal();
    } catch (...) {
        F_Banco->Release();
        throw;
    }
    F_Banco->Release();
}

}

// Wires the query, its update statements and the grid. The grid is read-only, so records are
// edited in the detail form, and a double click takes the same route as the change button.
TF_Banco::TF_Banco(Component* AOwner) : TF_EntryGrid2(AOwner, "F_Banco")
{
    Caption = "Banco";
    Q_Banco.SQL().Add("SELECT B.*, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE");
    Q_Banco.SQL().Add("  FROM TALVO_FIN.BANCO B");
    // The left join keeps banks that have no account linked; an inner join would drop them from
    // the list.
    Q_Banco.SQL().Add("  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE");
    Q_Banco.SQL().Add(" ORDER BY B.CODIGO_BANCO");
    // Posted changes stay in the query's cache until they are applied, and are then written with
    // the statements of UpdateSQL1, which touch BANCO alone and not the joined account.
    Q_Banco.SetCachedUpdates(true);
    U_Banco::MontaAtualizacao(UpdateSQL1);
    Q_Banco.UpdateObject = &UpdateSQL1;
    Q_Banco.AfterInsert = [this](Dataset& d) { Q_BancoAfterInsert(d); };
    Q_Banco.BeforePost = [this](Dataset& d) { Q_BancoBeforePost(d); };
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->TabStop = true;
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(&DS_Banco);
    DBGrid1->Columns = {{"CODIGO_BANCO", "Código", 50}, {"NOME", "Nome", 250}, {"HOME_PAGE", "Home Page", 200}};
    DBGrid1->OnTitleClick = [](DBGrid& grid, Column& column) { U_TALVO::OrdenaGridColuna(&grid, column); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_AlteraClick(Sender); };
    Grid = DBGrid1;
    B_Novo->OnClick = [this](Component* Sender) { B_NovoClick(Sender); };
    // Set here as well as in CadastrarBancos, because that assignment happens only after Create
    // has returned, while the detail form's constructor already reads F_Banco.
    F_Banco = this;
}

// The body runs before the members are destroyed, so the query and the data source are still alive
// while the components that point to them are taken down.
TF_Banco::~TF_Banco()
{
    DestroyComponents();
}

// Gives the inherited form its table and creates the detail form once, to be reused for each
// insert, change and delete until FormDestroy releases it.
void TF_Banco::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = &Q_Banco;
    F_Banco_Detalhe = Create<TF_Banco_Detalhe>(this);
}

void TF_Banco::FormDestroy(Component* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Banco_Detalhe)
        F_Banco_Detalhe->Release();
}

// The listing prints the bank grid.
void TF_Banco::B_PrintClick(Component* Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// Goes straight to the detail form without the inherited handler, unlike the change and delete
// handlers below, which run the inherited step first.
void TF_Banco::B_NovoClick(Component*)
{
    F_Banco_Detalhe->NovoRegistro(Q_Banco);
}

void TF_Banco::B_AlteraClick(Component* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Banco_Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(Component* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Banco_Detalhe->ExcluiRegistro(Q_Banco);
}

void TF_Banco::Q_BancoAfterInsert(Dataset& DataSet)
{
    U_Banco::AplicaPadroes(DataSet);
}

void TF_Banco::Q_BancoBeforePost(Dataset& DataSet)
{
    U_Banco::PreparaGravacao(DataSet);
}

namespace {

// The form is the owner and parent is merely where the control sits, so the pointer returned needs
// no delete by the caller.
Label* CriaRotulo(Form& form, Control* parent, const std::string& name, const std::string& caption)
{
    auto* rotulo = new Label(&form, name, parent);
    rotulo->Caption = caption;
    return rotulo;
}

// A data edit with its caption beside it.
DBEdit* CriaEdit(Form& form, Control* parent, const std::string& name, const std::string& legenda,
                 platform::db::DataSource& fonte, const std::string& campo, int tamanho = 0)
{
    // The label's name is derived from the edit's, so "DBEdit1" gets "L_DBEdit1"; edit names have
    // to be unique in the form for the labels to be unique too.
    CriaRotulo(form, parent, "L_" + name, legenda);
    auto* edit = new DBEdit(&form, name, parent);
    edit->TabStop = true;
    edit->MaxLength = tamanho;
    edit->SetDataSource(&fonte);
    edit->SetDataField(campo);
    return edit;
}

Button* CriaBotao(Form& form, Control* parent, const std::string& name, const std::string& caption)
{
    auto* botao = new Button(&form, name, parent);
    botao->Caption = caption;
    return botao;
}

TabSheet* CriaPagina(Form& form, PageControl* paginas, const std::string& name, const std::string& caption)
{
    auto* pagina = new TabSheet(&form, name, paginas);
    pagina->Caption = caption;
    return pagina;
}

}

// Builds the whole form in code: the bank's own edits, then one tab page after another, each child
// page with its query, update statements, grid, buttons and popup menu. The child queries are only
// prepared here; they have no bank code until AbreFilhos sets it and opens them.
TF_Banco_Detalhe::TF_Banco_Detalhe(Component* AOwner) : TF_DetailGrid2(AOwner, "F_Banco_Detalhe")
{
    Caption = "Detalhes do Banco";
    OnDestroy = [this](Component* Sender) { FormDestroy(Sender); };
    // The data source belongs to the grid form, so the edits below work directly on its current
    // record and nothing is copied between the two. F_Banco must already be set at this point.
    auto& fonte = F_Banco->DS_Banco;
    DBEdit1 = CriaEdit(*this, this, "DBEdit1", "Banco", fonte, "CODIGO_BANCO");
    DBEdit1->OnExit = [this](Component* Sender) { DBEdit1Exit(Sender); };
    DBEdit_Nome = CriaEdit(*this, this, "DBEdit_Nome", "Nome", fonte, "NOME");
    DBEdit_HomePage = CriaEdit(*this, this, "DBEdit_HomePage", "Página Web", fonte, "HOME_PAGE");
    DBCheckBox_Correspondente = new DBCheckBox(this, "DBCheckBox_Correspondente", this);
    DBCheckBox_Correspondente->Caption = "Banco Correspondente";
    // The texts match the number stored in the column: AplicaPadroes writes 0, so a new bank
    // starts unchecked.
    DBCheckBox_Correspondente->ValueChecked = "1";
    DBCheckBox_Correspondente->ValueUnchecked = "0";
    DBCheckBox_Correspondente->SetDataSource(&fonte);
    DBCheckBox_Correspondente->SetDataField("BANCO_CORRESPONDENTE");

    PageControl1 = new PageControl(this, "PageControl1", this);
    TabPagamento = CriaPagina(*this, PageControl1, "TabPagamento", "Pagamento Eletrônico");
    TabCheque = CriaPagina(*this, PageControl1, "TabCheque", "Cheque");
    TabTipoCodBar = CriaPagina(*this, PageControl1, "TabTipoCodBar", "Tipos de Códigos de Barra");
    TabExtrato = CriaPagina(*this, PageControl1, "TabExtrato", "Extrato Bancário");
    TabProduto = CriaPagina(*this, PageControl1, "TabProduto", "Produtos Financeiros");

    DBEdit_Remessa = CriaEdit(*this, TabPagamento, "DBEdit_Remessa", "Gera Remessa", fonte, "REMESSA_PAGAMENTO_ELETRONICO");
    DBEdit_Retorno = CriaEdit(*this, TabPagamento, "DBEdit_Retorno", "Processa Retorno", fonte, "RETORNO_PAGAMENTO_ELETRONICO");
    CriaRotulo(*this, TabPagamento, "L_DBComboBox_Leiaute", "Leiaute");
    DBComboBox_Leiaute = new DBComboBox(this, "DBComboBox_Leiaute", TabPagamento);
    DBComboBox_Leiaute->Style = ComboStyle::DropDownList;
    DBComboBox_Leiaute->Items = U_Banco::Leiautes();
    DBComboBox_Leiaute->SetDataSource(&fonte);
    DBComboBox_Leiaute->SetDataField("LEIAUTE_PAGFOR");
    DBEdit_Ispb = CriaEdit(*this, TabPagamento, "DBEdit_Ispb", "Codigo ISPB", fonte, "CODIGO_ISPB", 8);
    // Setting Key to 0 discards the character before it reaches the edit.
    DBEdit_Ispb->OnKeyPress = [this](Component*, char& Key) {
        if (!U_Banco::AceitaTeclaIspb(Key, DBEdit_Ispb->Text()))
            Key = 0;
    };
    DBEdit_Versao = CriaEdit(*this, TabPagamento, "DBEdit_Versao", "Versão Layout Arquivo", fonte, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 3);
    DBEdit_Densidade = CriaEdit(*this, TabPagamento, "DBEdit_Densidade", "Densidade Gravação Remessa", fonte, "DENSIDADE_GRAVACAO_PAGFOR", 5);
    DBEdit_RemessaInicial =
        CriaEdit(*this, TabPagamento, "DBEdit_RemessaInicial", "Número Inícial Remessa", fonte, "NUMERO_INICIAL_REMESSA_PAGFOR", 5);
    DBEdit_RemessaInicial->CharCase = EditCharCase::UpperCase;
    for (DBEdit* edit : {DBEdit_Remessa, DBEdit_Retorno})
        edit->CharCase = EditCharCase::LowerCase;

    // The sample cheque's printed texts around its buttons.
    CriaRotulo(*this, TabCheque, "L_PagueCheque", "Pague por este cheque");
    CriaRotulo(*this, TabCheque, "L_Nominal", "Nominal a");
    CriaRotulo(*this, TabCheque, "L_Assinatura", "Assinatura");
    const auto& elementos = U_Detalhe_Banco_Cheque::ElementosCheque();
    // Button i opens element i of ElementosCheque, while its name counts from one: element 0
    // becomes "B_Cheque1". Adding an element to that list therefore adds a button with no change
    // here.
    for (size_t i = 0; i < elementos.size(); ++i) {
        Button* botao = CriaBotao(*this, TabCheque, std::string("B_Cheque") + std::to_string(i + 1), elementos[i].Botao);
        // The index is captured by value; by reference, the handlers would use a loop variable
        // that no longer exists when a button is clicked.
        botao->OnClick = [this, i](Component*) { B_ChequeClick(i); };
        BotoesCheque.push_back(botao);
    }
    DBEdit_QuantidadeCheques = CriaEdit(*this, TabCheque, "DBEdit_QuantidadeCheques", "Quantidade Cheques", fonte, "QUANTIDADE_CHEQUES");
    DBEdit_QuantidadeLinhas = CriaEdit(*this, TabCheque, "DBEdit_QuantidadeLinhas", "Quantidade Linhas", fonte, "QUANTIDADE_LINHAS");
    DBEdit_Largura = CriaEdit(*this, TabCheque, "DBEdit_Largura", "Largura", fonte, "LARGURA");
    DBEdit_DigitoImpressora =
        CriaEdit(*this, TabCheque, "DBEdit_DigitoImpressora", "Digito Impressora", fonte, "DIGITO_IMPRESSORA_CHEQUE");

    Q_TipoCodBar.SQL().Add("SELECT ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO");
    Q_TipoCodBar.SQL().Add("  FROM TALVO_FIN.TIPO_CODBAR");
    Q_TipoCodBar.SQL().Add(" WHERE CODIGO_BANCO = :CODIGO_BANCO");
    Q_TipoCodBar.SQL().Add(" ORDER BY ID_TIPO_CODBAR");
    Q_TipoCodBar.SetCachedUpdates(true);
    Upd_TipoCodBar.InsertSQL.Add("INSERT INTO TALVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)");
    Upd_TipoCodBar.InsertSQL.Add("VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)");
    // Only the description and the standard flag are updated. The key and the bank code are fixed
    // at insertion, so a type cannot move to another bank through this form.
    Upd_TipoCodBar.ModifySQL.Add("UPDATE TALVO_FIN.TIPO_CODBAR SET DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO");
    Upd_TipoCodBar.ModifySQL.Add(" WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR");
    Upd_TipoCodBar.DeleteSQL.Add("DELETE FROM TALVO_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR");
    Q_TipoCodBar.UpdateObject = &Upd_TipoCodBar;
    Q_TipoCodBar.AfterInsert = [this](Dataset& d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar.BeforePost = [this](Dataset& d) { Q_TipoCodBarBeforePost(d); };
    DBGrid_TipoCodBar = new DBGrid(this, "DBGrid_TipoCodBar", TabTipoCodBar);
    DBGrid_TipoCodBar->ReadOnly = true;
    DBGrid_TipoCodBar->SetDataSource(&DS_TipoCodBar);
    DBGrid_TipoCodBar->Columns = {{"ID_TIPO_CODBAR", "Código", 60}, {"DESCRICAO", "Descrição", 250}};
    // Passes the change button as the sender, so a double click and the button share one path,
    // including the test of whether the button is enabled.
    DBGrid_TipoCodBar->OnDblClick = [this](Component*) { ChamaCadastroTipoCodBar(B_ModificaTipo); };
    DBGrid_TipoCodBar->OnTitleClick = [](DBGrid& grade, Column& coluna) { U_TALVO::OrdenaGridColuna(&grade, coluna); };
    // The bank's standard type is written in blue, the selected row of the focused grid in white.
    DBGrid_TipoCodBar->OnRowColor = [](DBGrid& grade, Dataset& linha) {
        // The selection is tested first, so a selected standard type is drawn in white and not in
        // blue.
        if (grade.DrawingSelected())
            return RowStyle(grade.Color, clWhite);
        return RowStyle(grade.Color, linha.FieldByName("CODIGO_BARRA_PADRAO").AsString() == "1" ? clBlue : clBlack);
    };
    CriaRotulo(*this, TabTipoCodBar, "L_LegendaPadrao", "Código de Barra Padrão")->Font.Color = clNavy;
    B_AdicionaTipo = CriaBotao(*this, TabTipoCodBar, "B_AdicionaTipo", "Adiciona");
    B_ModificaTipo = CriaBotao(*this, TabTipoCodBar, "B_ModificaTipo", "Modifica");
    B_ExcluiTipo = CriaBotao(*this, TabTipoCodBar, "B_ExcluiTipo", "Exclui");
    B_CopiaTipo = CriaBotao(*this, TabTipoCodBar, "B_CopiaTipo", "&Copia");
    B_AdicionaTipo->OnClick = [this](Component* Sender) { ChamaCadastroTipoCodBar(Sender); };
    B_ModificaTipo->OnClick = [this](Component* Sender) { ChamaCadastroTipoCodBar(Sender); };
    B_ExcluiTipo->OnClick = [this](Component* Sender) { B_ExcluiTipoClick(Sender); };
    B_CopiaTipo->OnClick = [this](Component* Sender) { B_CopiaTipoClick(Sender); };
    // These two shortcuts are used by both popup menus, so the same keys change and delete in the
    // barcode type grid and in the statement grid.
    const ShortCut altEnter = MakeShortCut(VK_RETURN, ssAlt);
    const ShortCut ctrlDel = MakeShortCut(VK_DELETE, ssCtrl);
    // Every entry is tied to the button of the same action; the last has 0 in place of a shortcut.
    DBGrid_TipoCodBar->Popup = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu_TipoCodBar",
                                                                   {{"AdicionaTipo1", "Adiciona", VK_INSERT, B_AdicionaTipo},
                                                                    {"ModificaTipo1", "Modifica", altEnter, B_ModificaTipo},
                                                                    {"ExcluiTipo1", "Exclui", ctrlDel, B_ExcluiTipo},
                                                                    {"CopiaTipo1", "Cópia", 0, B_CopiaTipo}});

    // HISTORICO_BANCARIO is joined twice, once for the credit code and once for the debit code.
    // Left joins keep a row in which only one of the two is filled. The two descriptions exist for
    // the grid and are absent from the statements that write.
    Q_HistConcBanco.SQL().Add("SELECT H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE,");
    Q_HistConcBanco.SQL().Add("       H.CODIGO_HISTORICO_BANCARIO, HC.DESCRICAO DESC_HIST_CRE,");
    Q_HistConcBanco.SQL().Add("       H.CODIGO_HISTORICO_BANCARIO_DEB, HD.DESCRICAO DESC_HIST_DEB,");
    Q_HistConcBanco.SQL().Add("       H.FORMA_BUSCA_HIST_BANCARIO, H.ATUALIZA_EXTRATO");
    Q_HistConcBanco.SQL().Add("  FROM TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO H");
    Q_HistConcBanco.SQL().Add("  LEFT JOIN TALVO_FIN.HISTORICO_BANCARIO HC ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO");
    Q_HistConcBanco.SQL().Add("  LEFT JOIN TALVO_FIN.HISTORICO_BANCARIO HD ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB");
    Q_HistConcBanco.SQL().Add(" WHERE H.CODIGO_BANCO = :CODIGO_BANCO");
    Q_HistConcBanco.SetCachedUpdates(true);
    Upd_HistConcBanco.InsertSQL.Add("INSERT INTO TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,");
    Upd_HistConcBanco.InsertSQL.Add("  HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB,");
    Upd_HistConcBanco.InsertSQL.Add("  FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO)");
    Upd_HistConcBanco.InsertSQL.Add("VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,");
    Upd_HistConcBanco.InsertSQL.Add("  :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :FORMA_BUSCA_HIST_BANCARIO, :ATUALIZA_EXTRATO)");
    Upd_HistConcBanco.ModifySQL.Add("UPDATE TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO SET HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,");
    Upd_HistConcBanco.ModifySQL.Add("  CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,");
    Upd_HistConcBanco.ModifySQL.Add("  FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO");
    Upd_HistConcBanco.ModifySQL.Add(" WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO");
    Upd_HistConcBanco.DeleteSQL.Add("DELETE FROM TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO");
    Upd_HistConcBanco.DeleteSQL.Add(" WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO");
    Q_HistConcBanco.UpdateObject = &Upd_HistConcBanco;
    Q_HistConcBanco.AfterInsert = [this](Dataset& d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco.BeforePost = [this](Dataset& d) { Q_HistConcBancoBeforePost(d); };
    DBGrid_HistConcBanco = new DBGrid(this, "DBGrid_HistConcBanco", TabExtrato);
    DBGrid_HistConcBanco->ReadOnly = true;
    DBGrid_HistConcBanco->SetDataSource(&DS_HistConcBanco);
    DBGrid_HistConcBanco->Columns = {{"HISTORICO_CORRESPONDENTE", "Descrição Extrato", 200},
                                     {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 80},
                                     {"DESC_HIST_CRE", "Descrição", 150},
                                     {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 80},
                                     {"DESC_HIST_DEB", "Descrição", 150},
                                     {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca", 70},
                                     {"ATUALIZA_EXTRATO", "Atualiza Extrato", 70}};
    DBGrid_HistConcBanco->OnDblClick = [this](Component*) { ChamaCadastroExtrato(B_ModificaExtrato); };
    DBGrid_HistConcBanco->OnTitleClick = [](DBGrid& grade, Column& coluna) { U_TALVO::OrdenaGridColuna(&grade, coluna); };
    B_AdicionaExtrato = CriaBotao(*this, TabExtrato, "B_AdicionaExtrato", "&Adiciona");
    B_ModificaExtrato = CriaBotao(*this, TabExtrato, "B_ModificaExtrato", "&Modifica");
    B_ExcluiExtrato = CriaBotao(*this, TabExtrato, "B_ExcluiExtrato", "&Exclui");
    // The three buttons share one handler, which tells them apart by the sender.
    for (Button* botao : {B_AdicionaExtrato, B_ModificaExtrato, B_ExcluiExtrato})
        botao->OnClick = [this](Component* Sender) { ChamaCadastroExtrato(Sender); };
    DBGrid_HistConcBanco->Popup = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu_Extrato",
                                                                      {{"AdicionaExtrato1", "Adiciona", VK_INSERT, B_AdicionaExtrato},
                                                                       {"ModificaExtrato1", "Modifica", altEnter, B_ModificaExtrato},
                                                                       {"ExcluiExtrato1", "Exclui", ctrlDel, B_ExcluiExtrato}});

    // Lists the products linked to the bank, with the description taken from the product table.
    // The update object below has an INSERT and a DELETE but no UPDATE, since a link is added or
    // removed and never edited.
    Q_ProdutoFinanceiro.SQL().Add("SELECT BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO");
    Q_ProdutoFinanceiro.SQL().Add("  FROM TALVO_FIN.BANCO_PRODUTO_FINANCEIRO BP, TALVO_FIN.PRODUTO_FINANCEIRO P");
    Q_ProdutoFinanceiro.SQL().Add(" WHERE P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO");
    Q_ProdutoFinanceiro.SQL().Add("   AND BP.CODIGO_BANCO = :CODIGO_BANCO");
    Q_ProdutoFinanceiro.SetCachedUpdates(true);
    Upd_BancoProdutoFinanceiro.InsertSQL.Add("INSERT INTO TALVO_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO)");
    Upd_BancoProdutoFinanceiro.InsertSQL.Add("VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)");
    Upd_BancoProdutoFinanceiro.DeleteSQL.Add("DELETE FROM TALVO_FIN.BANCO_PRODUTO_FINANCEIRO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO");
    Q_ProdutoFinanceiro.UpdateObject = &Upd_BancoProdutoFinanceiro;
    DBGrid_Produto = new DBGrid(this, "DBGrid_Produto", TabProduto);
    DBGrid_Produto->ReadOnly = true;
    DBGrid_Produto->SetDataSource(&DS_ProdutoFinanceiro);
    DBGrid_Produto->Columns = {{"ID_PRODUTO_FINANCEIRO", "Código", 60}, {"DESCRICAO", "Descrição", 250}};
    B_AdicionaProduto = CriaBotao(*this, TabProduto, "B_AdicionaProduto", "Adiciona");
    B_ExcluiProduto = CriaBotao(*this, TabProduto, "B_ExcluiProduto", "Exclui");
    B_AdicionaProduto->OnClick = [this](Component* Sender) { B_AdicionaProdutoClick(Sender); };
    B_ExcluiProduto->OnClick = [this](Component* Sender) { B_ExcluiProdutoClick(Sender); };
}

// As in the grid form, the components go first, while the three child queries and their data
// sources still exist as members.
TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    DestroyComponents();
}

// Creates the two child editors once and binds them to the data sources of this form's queries, so
// they edit the same cached rows that the grids show. FormDestroy releases both.
void TF_Banco_Detalhe::FormCreate(Component* Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormCreate(Sender);
    F_TipoCodBar = Create<TF_TipoCodBar>(this);
    F_TipoCodBar->Liga(DS_TipoCodBar);
    F_Banco_Detalhe_Extrato_Bancario = Create<TF_Banco_Detalhe_Extrato_Bancario>(this);
    F_Banco_Detalhe_Extrato_Bancario->Liga(DS_HistConcBanco);
}

void TF_Banco_Detalhe::FormDestroy(Component*)
{
    F_TipoCodBar->Release();
    F_Banco_Detalhe_Extrato_Bancario->Release();
}

// Runs each time the form is shown, because the form is reused for different banks: the children
// have to be reloaded and the lock worked out again for the current record.
void TF_Banco_Detalhe::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    AbreFilhos();
    AplicaBloqueio();
}

// Reloads the three child queries for the current bank. Each is closed first because a new
// parameter value takes effect when the query is opened. For a new bank whose code is still null,
// the comparison matches no row and the grids come up empty.
void TF_Banco_Detalhe::AbreFilhos()
{
    const Variant codigo = MainTable->FieldByName("CODIGO_BANCO").AsVariant();
    for (platform::db::Query* filho : {&Q_TipoCodBar, &Q_ProdutoFinanceiro, &Q_HistConcBanco}) {
        filho->Close();
        filho->ParamByName("CODIGO_BANCO").SetValue(codigo);
        filho->Open();
    }
}

// Once the bank is found by BancoHomologado, its code, name and correspondent flag can no longer
// be changed, while the remaining fields stay open. The else case matters as much: it undoes the
// lock left by the bank shown before.
void TF_Banco_Detalhe::AplicaBloqueio()
{
    // The state is tested first, so a record being inserted, which may have no code yet, costs no
    // query and is never locked.
    const bool bloqueado = MainTable->State() != DatasetState::Insert
        && U_Banco::BancoHomologado(MainTable->FieldByName("CODIGO_BANCO").AsFloat());
    for (DBEdit* edit : {DBEdit1, DBEdit_Nome}) {
        edit->ReadOnly = bloqueado;
        edit->Color = bloqueado ? clMenu : clWindow;
    }
    DBCheckBox_Correspondente->Enabled = !bloqueado;
}

void TF_Banco_Detalhe::DBEdit1Exit(Component*)
{
    const Variant banco = MainTable->FieldByName("CODIGO_BANCO").AsVariant();
    for (const char* campo : {"NOME", "HOME_PAGE"})
        MainTable->FieldByName(campo).SetAsVariant(U_TALVO::RetornaCampo("TALVO_FIN.BANCO", campo, "CODIGO_BANCO", "", banco));
}

// Child rows carry the bank's code, so a bank being inserted or changed is saved before a child is
// touched. It is then put back into Edit, so the user can go on working in the detail form. With
// no edit in progress nothing happens.
void TF_Banco_Detalhe::GravaBancoAntesDoFilho()
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    Grava();
    MainTable->Edit();
}

// Serves the add and change buttons and the grid's double click. A sender that is not a button
// makes the cast give null and the call ends before anything is saved.
void TF_Banco_Detalhe::ChamaCadastroTipoCodBar(Component* Sender)
{
    auto* botao = dynamic_cast<Button*>(Sender);
    if (!botao)
        return;
    GravaBancoAntesDoFilho();
    // Tested by hand because the double click calls this method directly, without going through
    // the button. The bank has already been saved by then.
    if (!botao->Enabled || !botao->Visible)
        return;
    // The parameter is still null when the form was opened on a new bank without a code. The save
    // above has stored the bank, so the children can now be opened with its real code.
    if (Q_TipoCodBar.ParamByName("CODIGO_BANCO").Value().IsNull())
        AbreFilhos();
    // Adding works on an empty list, while changing needs a current row and is silently skipped
    // without one.
    if (botao == B_AdicionaTipo)
        F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
    else if (!Q_TipoCodBar.IsEmpty())
        F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

// The key comes from the database sequence and the bank code from the shared query, so the editor
// need not ask for either. A new type starts as not standard, which lets it pass the check in
// BeforePost.
void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_TIPO_CODBAR").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TIPO_CODBAR"));
    DataSet.FieldByName("CODIGO_BANCO").SetAsVariant(F_Banco->Q_Banco.FieldByName("CODIGO_BANCO").AsVariant());
    DataSet.FieldByName("CODIGO_BARRA_PADRAO").SetAsInteger(0);
}

// Keeps at most one standard barcode type per bank. The check runs only for a row marked 1, and
// the row's own key goes along with the bank code so that saving the existing standard type again
// is not taken for a second one. Abort stops the post.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(Dataset& DataSet)
{
    if (DataSet.FieldByName("CODIGO_BARRA_PADRAO").AsInteger() != 1)
        return;
    if (U_TipoCodBar::ExisteOutroPadrao(DataSet.FieldByName("CODIGO_BANCO").AsFloat(),
                                        DataSet.FieldByName("ID_TIPO_CODBAR").AsFloat())) {
        MessageBox(U_TipoCodBar::kPadraoExistente, ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
        Abort();
    }
}

// Removes the type's rows in CONFIG_BOLETO, after confirmation, before the type itself. Declining
// leaves both untouched, and a type without such rows goes straight to the deletion.
void TF_Banco_Detalhe::B_ExcluiTipoClick(Component*)
{
    if (!B_ExcluiTipo->Enabled || !B_ExcluiTipo->Visible)
        return;
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        MessageBox("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!",
                                  ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        return;
    }
    const Variant id = Q_TipoCodBar.FieldByName("ID_TIPO_CODBAR").AsVariant();
    // COUNT(1) is passed in the place of a column name, so the lookup returns the number of
    // configuration rows for this type.
    const Variant campos = U_TALVO::RetornaCampo("TALVO_FIN.CONFIG_BOLETO", "COUNT(1)", "ID_TIPO_CODBAR", "", id);
    if (!campos.IsNull() && campos.AsFloat() > 0) {
        if (MessageBox("Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para poder continuar?",
                       ".:: Confirmação ::.", MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            return;
        // Works directly on the database with its own query, apart from the cached updates of
        // Q_TipoCodBar.
        platform::db::Query exclui("Q_ExcluiCampos", "Data_Base");
        exclui.SQL().Add("DELETE FROM TALVO_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR");
        exclui.ParamByName("ID_TIPO_CODBAR").SetValue(id);
        exclui.ExecSQL();
    }
    F_TipoCodBar->ExcluiRegistro(Q_TipoCodBar);
    // Leaves the bank in Edit, the same state in which GravaBancoAntesDoFilho leaves it after the
    // other child operations.
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
}

void TF_Banco_Detalhe::B_CopiaTipoClick(Component*)
{
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        MessageBox("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!",
                                  ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        return;
    }
    // Taken before the dialog opens, for two uses: it is the source of the copy, and it is the row
    // to return to after the list is reloaded.
    const Variant lembrado = Q_TipoCodBar.FieldByName("ID_TIPO_CODBAR").AsVariant();
    auto* copia = Create<TF_Copia_Config_Boleto>(this);
    copia->codigoBancoOrigem = MainTable->FieldByName("CODIGO_BANCO").AsFloat();
    copia->idTipoCodBarOrigem = lembrado.AsFloat();
    copia->L_BancoOrigem->Caption =
        MainTable->FieldByName("CODIGO_BANCO").AsString() + " - " + MainTable->FieldByName("NOME").AsString();
    copia->L_TipoCodBarOrigem->Caption =
        Q_TipoCodBar.FieldByName("ID_TIPO_CODBAR").AsString() + " - " + Q_TipoCodBar.FieldByName("DESCRICAO").AsString();
    try {
        copia->ShowModal();
    } catch (...) {
        copia->Release();
        throw;
    }
    copia->Release();
    // Closing and opening again reads what the dialog may have stored and keeps the same bank
    // parameter. It also loses the position, which Locate restores.
    Q_TipoCodBar.Close();
    Q_TipoCodBar.Open();
    Q_TipoCodBar.Locate("ID_TIPO_CODBAR", lembrado);
}

// The index is the one captured when the button was created. at() throws for an index outside the
// list instead of reading past it, and the element itself supplies the function that creates its
// dialog, bound to the shared bank record.
void TF_Banco_Detalhe::B_ChequeClick(size_t Elemento)
{
    const auto& elemento = U_Detalhe_Banco_Cheque::ElementosCheque().at(Elemento);
    TF_Detalhe_Banco_Cheque* dialogo = elemento.Cria(this, elemento, F_Banco->DS_Banco);
    try {
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Release();
        throw;
    }
    dialogo->Release();
}

// Serves the three statement buttons and the double click, and saves the bank before any of them
// acts. The order of the tests counts: adding is allowed on an empty list, the other two need a
// row.
void TF_Banco_Detalhe::ChamaCadastroExtrato(Component* Sender)
{
    GravaBancoAntesDoFilho();
    if (!Q_HistConcBanco.Active())
        AbreFilhos();
    if (Sender == B_AdicionaExtrato)
        F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(Q_HistConcBanco);
    else if (Q_HistConcBanco.IsEmpty())
        return;
    else if (Sender == B_ModificaExtrato)
        F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(Q_HistConcBanco);
    else
        F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(Q_HistConcBanco);
}

// Supplies the key from its sequence and the bank code from the shared query, as for the barcode
// types. ATUALIZA_EXTRATO starts at 1, so a new row has it turned on unless the user changes it.
void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_HISTOR_CONCILIACAO_EXTRATO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"));
    DataSet.FieldByName("CODIGO_BANCO").SetAsVariant(F_Banco->Q_Banco.FieldByName("CODIGO_BANCO").AsVariant());
    DataSet.FieldByName("FORMA_BUSCA_HIST_BANCARIO").SetAsInteger(0);
    DataSet.FieldByName("ATUALIZA_EXTRATO").SetAsInteger(1);
}

// A description made only of spaces counts as empty. After the message, Abort stops the post and
// the row stays unsaved.
void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(Dataset& DataSet)
{
    const auto& descricao = DataSet.FieldByName("HISTORICO_CORRESPONDENTE");
    if (platform::text::Trim(descricao.AsString()).empty()) {
        MessageDlg("Campo descrição precisa ser preenchido.", MsgDlgType::Information, mbOK);
        Abort();
    }
}

// Links a product to the bank with no editor form: the bank is saved, the user picks from a
// search, and the link is written at once.
void TF_Banco_Detalhe::B_AdicionaProdutoClick(Component*)
{
    GravaBancoAntesDoFilho();
    const Variant codigo = F_Banco->Q_Banco.FieldByName("CODIGO_BANCO").AsVariant();
    // The search leaves out products already linked to this bank, which prevents duplicate links.
    // The code is put into the SQL text as an integer: 12.0 must give "12", whereas to_string on
    // the double would give "12.000000".
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\" FROM TALVO_FIN.PRODUTO_FINANCEIRO P"
        " WHERE NOT EXISTS (SELECT 1 FROM TALVO_FIN.BANCO_PRODUTO_FINANCEIRO BP"
        " WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO AND BP.CODIGO_BANCO = "
            + std::to_string(static_cast<long long>(codigo.AsFloat())) + ")",
        1, 2, 3, pgWordSearch, "");
    // Nothing was chosen, so no link is made; the bank saved above stays saved.
    if (escolhido.IsNull())
        return;
    if (!Q_ProdutoFinanceiro.Active())
        AbreFilhos();
    Q_ProdutoFinanceiro.Insert();
    Q_ProdutoFinanceiro.FieldByName("ID_BANCO_PRODUTO_FINANCEIRO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"));
    Q_ProdutoFinanceiro.FieldByName("CODIGO_BANCO").SetAsVariant(codigo);
    Q_ProdutoFinanceiro.FieldByName("ID_PRODUTO_FINANCEIRO").SetAsVariant(escolhido);
    // Filled in only so that the grid shows the description at once; the INSERT statement does not
    // include this column.
    Q_ProdutoFinanceiro.FieldByName("DESCRICAO").SetAsVariant(
        U_TALVO::RetornaCampo("TALVO_FIN.PRODUTO_FINANCEIRO", "DESCRICAO", "ID_PRODUTO_FINANCEIRO", "", escolhido));
    // The three calls depend on their order: Post puts the row in the cache, ApplyUpdates sends it
    // to the database, and CommitUpdates then clears the cache so it is not sent again.
    Q_ProdutoFinanceiro.Post();
    Q_ProdutoFinanceiro.ApplyUpdates();
    Q_ProdutoFinanceiro.CommitUpdates();
}

void TF_Banco_Detalhe::B_ExcluiProdutoClick(Component*)
{
    // Done before the tests below, so the bank is in Edit even when the list is empty or the user
    // declines.
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
    if (!Q_ProdutoFinanceiro.Active() || Q_ProdutoFinanceiro.IsEmpty())
        return;
    if (MessageDlg("Deseja excluir o registro ?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Delete removes the row from the cached list only; the DELETE statement runs with
    // ApplyUpdates.
    Q_ProdutoFinanceiro.Delete();
    Q_ProdutoFinanceiro.ApplyUpdates();
    Q_ProdutoFinanceiro.CommitUpdates();
}
