/*
 * Edits one cargo manifest and fills its item list with the invoices of a freight bill. The
 * manifest lives in the list form's Q_ManifestoCarga, to which the entry fields here are bound,
 * while the items come from this form's own query. A bill number, typed or picked, goes through
 * LeFrete, which leaves the bill's invoice list in notas and its company in empresa_frete_.
 * AbrePesquisa builds its query from both, so it has to run second. SpeedButton2Click inserts the
 * rows of that query by direct SQL, and AbreItens then reads the items again.
 */
#include "billing/U_ManifestoCargaDetalhe.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "billing/U_ManifestoCarga.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

ComponentRef<TF_ManifestoCargaDetalhe> F_ManifestoCargaDetalhe;

namespace U_ManifestoCargaDetalhe {

// Splits at the commas and trims each piece, so "101, ,102" gives "101" and "102". Order and
// duplicates are kept; an empty result means there is no invoice to look for.
std::vector<std::string> NumerosNotas(const std::string& Notas)
{
    std::vector<std::string> numeros;
    for (const auto& parte : U_TALVO::SeparaTexto(Notas, ",")) {
        const std::string n = platform::text::Trim(parte);
        if (!n.empty())
            numeros.push_back(n);
    }
    return numeros;
}

}

// Builds controls and SQL in code. The entry fields are bound to the list form's data source, so
// typing here changes the list's current record; the grid alone shows this form's own items.
TF_ManifestoCargaDetalhe::TF_ManifestoCargaDetalhe(Component* AOwner, TF_ManifestoCarga& Lista, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), lista_(Lista)
{
    Caption = "Manifesto Carga Detalhe";
    // NVL counts a null number as 0, but MAX over an empty table is still null, and so is null +
    // 1. FormShow covers that case.
    Q_Numero.SQL().Add("SELECT MAX(NVL(NUMERO_MANIFESTO, 0)) + 1 NUMERO FROM TALVO_PEC.MANIFESTO_CARGA");
    Q_PesquisaNotas.SQL().AddStrings({"SELECT NOTAS_MANIFESTO, ID_FRETE_CTRC, CODIGO_EMPRESA FROM TALVO_PEC.FRETE_CTRC",
                                      " WHERE NUMERO_CTRC = :NUMERO_CTRC AND CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Makes a bound field with its label 15 above it: for topo 60 the label starts at 45 and, 13
    // high, ends at 58, just clear of the field.
    auto campo = [this, &Lista](const char* nome, const char* coluna, const char* legenda, int esquerda, int topo,
                                int largura) {
        auto* l = new Label(this, std::string("Label_") + nome, this);
        l->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(l, esquerda, topo - 15, largura, 13);
        auto* e = new DBEdit(this, nome, this);
        e->SetDataSource(&Lista.DS_ManifestoCarga);
        e->SetDataField(coluna);
        e->TabStop = true;
        U_DistribuicaoZidovuve::Posiciona(e, esquerda, topo, largura, 21);
        return e;
    };
    DBEdit1 = campo("DBEdit1", "NUMERO_MANIFESTO", "Número Manifesto", 8, 60, 100);
    DBDateEdit1 = campo("DBDateEdit1", "DATA_EMISSAO", "Data Emissão", 114, 60, 90);
    DBDateEdit1->EditMask = "!99/99/9999;1;_";
    DBNumEdit2 = campo("DBNumEdit2", "NUMERO_CTRC", "Frete CTRC", 210, 60, 90);
    DBNumEdit2->OnExit = [this](Component*) { FreteExit(); };
    DBNumEdit2->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            SpeedButton1Click();
    };
    SpeedButton1 = new SpeedButton(this, "SpeedButton1", this);
    SpeedButton1->Caption = "...";
    SpeedButton1->OnClick = [this](Component*) { SpeedButton1Click(); };
    U_DistribuicaoZidovuve::Posiciona(SpeedButton1, 302, 60, 23, 21);
    SpeedButton2 = new SpeedButton(this, "SpeedButton2", this);
    SpeedButton2->Caption = "Notas (F8)";
    SpeedButton2->OnClick = [this](Component*) { SpeedButton2Click(); };
    U_DistribuicaoZidovuve::Posiciona(SpeedButton2, 330, 60, 80, 23);
    auto* rotuloObs = new Label(this, "Label_DBMemo1", this);
    rotuloObs->Caption = "Observação";
    U_DistribuicaoZidovuve::Posiciona(rotuloObs, 8, 88, 100, 13);
    DBMemo1 = new DBMemo(this, "DBMemo1", this);
    DBMemo1->SetDataSource(&Lista.DS_ManifestoCarga);
    DBMemo1->SetDataField("OBSERVACAO");
    // Shifts a to z by the distance between the two letter ranges, so 'c' becomes 'C'. Other
    // characters, accented letters among them, stay as typed.
    DBMemo1->OnKeyPress = [](Component*, char& Key) {
        if (Key >= 'a' && Key <= 'z')
            Key = static_cast<char>(Key - 'a' + 'A');
    };
    U_DistribuicaoZidovuve::Posiciona(DBMemo1, 8, 104, 500, 50);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DS_ManifestoCargaItem);
    DBGrid1->Columns = {{"NOTA_SAIDA", "Nota Fiscal"}, {"RAZAO_SOCIAL", "Cliente"}, {"VALOR_NOTA", "Valor"}};
    for (auto& c : DBGrid1->Columns)
        c.ReadOnly = true;
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 8, 160, 500, 200);
    b_Exclui = new SpeedButton(this, "b_Exclui", this);
    b_Exclui->Caption = "&Exclui";
    b_Exclui->Hint = "Exclui Registro";
    b_Exclui->OnClick = [this](Component*) { b_ExcluiClick(); };
    U_DistribuicaoZidovuve::Posiciona(b_Exclui, 514, 160, 70, 25);
    OnKeyDown = [this](Component*, int& Key, ShiftState) { FormKeyDown(Key); };

    // The inner join leaves out an item whose invoice row does not exist, while the left join
    // keeps an invoice without a client and shows an empty name.
    Q_ManifestoCargaItem.SQL().AddStrings(
        {"SELECT I.ID_ITEM_MANIFESTO_CARGA, I.SEQUENCIAL_NOTA_SAIDA, I.VALOR_NOTA, I.ID_MANIFESTO_CARGA, N.NOTA_SAIDA,",
         "       C.RAZAO_SOCIAL",
         "  FROM TALVO_PEC.ITEM_MANIFESTO_CARGA I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         " WHERE I.ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA",
         " ORDER BY N.NOTA_SAIDA"});
    // The rows come from a join, so changes are cached and Upd_ManifestoCargaItem supplies the
    // statements, which write ITEM_MANIFESTO_CARGA alone.
    Q_ManifestoCargaItem.SetCachedUpdates(true);
    Q_ManifestoCargaItem.UpdateObject = &Upd_ManifestoCargaItem;
    Upd_ManifestoCargaItem.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_PEC.ITEM_MANIFESTO_CARGA (ID_ITEM_MANIFESTO_CARGA, SEQUENCIAL_NOTA_SAIDA, VALOR_NOTA,",
         "  ID_MANIFESTO_CARGA) VALUES (:ID_ITEM_MANIFESTO_CARGA, :SEQUENCIAL_NOTA_SAIDA, :VALOR_NOTA, :ID_MANIFESTO_CARGA)"});
    // The OLD_ parameter carries the key as it was read, which is what finds the stored row.
    Upd_ManifestoCargaItem.ModifySQL.AddStrings(
        {"UPDATE TALVO_PEC.ITEM_MANIFESTO_CARGA SET SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA,",
         "  VALOR_NOTA = :VALOR_NOTA, ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA",
         "WHERE ID_ITEM_MANIFESTO_CARGA = :OLD_ID_ITEM_MANIFESTO_CARGA"});
    Upd_ManifestoCargaItem.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_PEC.ITEM_MANIFESTO_CARGA WHERE ID_ITEM_MANIFESTO_CARGA = :OLD_ID_ITEM_MANIFESTO_CARGA"});
    Width = 600;
    Height = 400;
}

// The components are destroyed in the body, while the form's own members and its base class still
// exist.
TF_ManifestoCargaDetalhe::~TF_ManifestoCargaDetalhe() { DestroyComponents(); }

// Closing first lets the query run again with the current manifest's id, so this serves both to
// open the items and to refresh them.
void TF_ManifestoCargaDetalhe::AbreItens()
{
    Q_ManifestoCargaItem.Close();
    Q_ManifestoCargaItem.ParamByName("ID_MANIFESTO_CARGA")
        .SetValue(lista_.Q_ManifestoCarga.FieldByName("ID_MANIFESTO_CARGA").AsVariant());
    Q_ManifestoCargaItem.Open();
}

void TF_ManifestoCargaDetalhe::FormShow(Component* Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    Dataset& m = lista_.Q_ManifestoCarga;
    // Only a new manifest gets a number here: with 41 as the highest stored one it is offered 42.
    // An existing manifest keeps its own.
    if (m.State() == DatasetState::Insert) {
        Q_Numero.Close();
        Q_Numero.Open();
        m.FieldByName("NUMERO_MANIFESTO").SetAsVariant(Q_Numero.Fields()[0].AsVariant());
    }
    // The first manifest of an empty table arrives here with a null number and starts at 1.
    if (m.FieldByName("NUMERO_MANIFESTO").IsNull())
        m.FieldByName("NUMERO_MANIFESTO").SetAsInteger(1);
    AbreItens();
    if (m.FieldByName("DATA_EMISSAO").IsNull()) {
        // A record in Insert or Edit can already be written; one in Browse has to be put into Edit
        // before the date is set.
        if (m.State() == DatasetState::Browse)
            m.Edit();
        m.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::DateOf(platform::text::Now()));
    }
}

// The list's Atualizar is called last, after the base class has handled the closing.
void TF_ManifestoCargaDetalhe::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    lista_.Atualizar();
}

void TF_ManifestoCargaDetalhe::FormKeyDown(int& Key)
{
    if (Key == VK_F8)
        SpeedButton2Click();
}

void TF_ManifestoCargaDetalhe::SpeedButton1Click()
{
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT F.ID_FRETE_CTRC \"Chave\", F.NUMERO_CTRC \"Número\", F.DATA_EMISSAO \"Data Emissão\","
        " R.NOME \"Remetente\", D.NOME \"Destinatário\", F.PESO_FRETE \"Peso Frete\", F.VALOR_TOTAL \"Valor Total\","
        " DECODE(F.QUEMPAGA, 0, 'Pago', 'A Pagar') \"Situção\" FROM TALVO_PEC.FRETE_CTRC F"
        " LEFT JOIN TALVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE"
        " LEFT JOIN TALVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO"
        " ORDER BY F.DATA_EMISSAO DESC, F.NUMERO_CTRC DESC",
        2, 2, 1, pgWordSearch);
    // A null result leaves the manifest as it was, without even putting it into Edit.
    if (escolha.IsNull())
        return;
    Dataset& m = lista_.Q_ManifestoCarga;
    if (m.State() == DatasetState::Browse)
        m.Edit();
    m.FieldByName("NUMERO_CTRC").SetAsVariant(escolha);
    // Setting the field in code does not fire OnExit, so the lookup is started by hand.
    FreteExit();
}

// The bill is looked up in the manifest's company, so that a number another company also uses is not
// taken for it.
void TF_ManifestoCargaDetalhe::LeFrete()
{
    Dataset& m = lista_.Q_ManifestoCarga;
    // The manifest's own company wins over the one selected in the list: a manifest of company 3
    // is searched in 3 even while the list shows 1. The selection serves when the field is null.
    const Variant empresa = m.FieldByName("CODIGO_EMPRESA").IsNull() ? lista_.DBLookupComboBox1->KeyValue()
                                                                     : m.FieldByName("CODIGO_EMPRESA").AsVariant();
    platform::db::Query* q = &Q_PesquisaNotas;
    q->Close();
    q->ParamByName("NUMERO_CTRC").SetValue(m.FieldByName("NUMERO_CTRC").AsVariant());
    q->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    q->Open();
    // When no bill is found the list is emptied, so that the invoices of the bill read before
    // cannot be offered for this one.
    notas = q->IsEmpty() ? "" : q->FieldByName("NOTAS_MANIFESTO").AsString();
    empresa_frete_ = q->IsEmpty() ? empresa : q->FieldByName("CODIGO_EMPRESA").AsVariant();
    if (m.State() == DatasetState::Browse)
        m.Edit();
    // Written on every lookup: an unknown number clears the id, which would otherwise still point
    // to the previous bill.
    m.FieldByName("ID_FRETE_CTRC").SetAsVariant(q->IsEmpty() ? Variant::Null() : q->FieldByName("ID_FRETE_CTRC").AsVariant());
}

// The bill's invoices of its company, each number a bound value; those already listed are left out.
void TF_ManifestoCargaDetalhe::AbrePesquisa()
{
    // Needs notas and empresa_frete_ from LeFrete. Two numbers give the list ":N0, :N1", and the
    // loop after the SQL binds each name by the same index.
    const auto numeros = U_ManifestoCargaDetalhe::NumerosNotas(notas);
    std::string lista;
    for (std::size_t i = 0; i < numeros.size(); ++i)
        lista += (i ? ", :N" : ":N") + std::to_string(i);
    Q_Pesquisa.Close();
    // The text is rebuilt each time because the count of parameters follows the count of invoices.
    // With no numbers the list becomes IN (NULL), which is valid SQL and matches no row.
    Q_Pesquisa.SQL().SetStrings(std::vector<std::string>
        {"SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL, C.RAZAO_SOCIAL CLIENTE",
         "  FROM TALVO_MAT.NOTA_SAIDA N",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND TO_CHAR(N.NOTA_SAIDA) IN (" + (lista.empty() ? "NULL" : lista) + ")",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_PEC.ITEM_MANIFESTO_CARGA I",
         "                    WHERE I.ID_MANIFESTO_CARGA = :ID_MANIFESTO_CARGA",
         "                      AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)",
         " ORDER BY N.NOTA_SAIDA"});
    Q_Pesquisa.ParamByName("CODIGO_EMPRESA").SetValue(empresa_frete_);
    Q_Pesquisa.ParamByName("ID_MANIFESTO_CARGA")
        .SetValue(lista_.Q_ManifestoCarga.FieldByName("ID_MANIFESTO_CARGA").AsVariant());
    for (std::size_t i = 0; i < numeros.size(); ++i)
        Q_Pesquisa.ParamByName("N" + std::to_string(i)).SetAsString(numeros[i]);
    Q_Pesquisa.Open();
}

void TF_ManifestoCargaDetalhe::FreteExit()
{
    LeFrete();
    AbrePesquisa();
}

// Adds the bill's invoices to the manifest. Pressing it again adds just those not yet listed,
// since AbrePesquisa leaves out the invoices the manifest already has.
void TF_ManifestoCargaDetalhe::SpeedButton2Click()
{
    Dataset& m = lista_.Q_ManifestoCarga;
    // Called before anything else, ahead of the inserts that refer to the manifest's id. Edit
    // follows because LeFrete writes the bill's id into the record.
    Grava();
    m.Edit();
    LeFrete();
    // By now LeFrete has already updated the bill's id; this exit only skips the inserts and the
    // refresh of the items.
    if (U_ManifestoCargaDetalhe::NumerosNotas(notas).empty()) {
        MessageDlg("Nenhuma Nota Fiscal Encontrada para o Frete Informado!", MsgDlgType::Information, mbOK);
        return;
    }
    AbrePesquisa();
    // Invoices are added only in situation "G"; in another one the items are merely read again.
    if (m.FieldByName("SITUACAO").AsString() == "G") {
        for (Q_Pesquisa.First(); !Q_Pesquisa.Eof(); Q_Pesquisa.Next())
            U_Fretes_CTRC::ExecutaSQL(
                {"INSERT INTO TALVO_PEC.ITEM_MANIFESTO_CARGA (ID_ITEM_MANIFESTO_CARGA, SEQUENCIAL_NOTA_SAIDA, VALOR_NOTA,",
                 "  ID_MANIFESTO_CARGA)",
                 "VALUES (TALVO_PEC.SQ_ITEM_MANIFESTO_CARGA.NEXTVAL, :SEQUENCIAL_NOTA_SAIDA, :VALOR_NOTA, :ID_MANIFESTO_CARGA)"},
                {{"SEQUENCIAL_NOTA_SAIDA", Q_Pesquisa.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant()},
                 {"VALOR_NOTA", Q_Pesquisa.FieldByName("VALOR_TOTAL").AsVariant()},
                 {"ID_MANIFESTO_CARGA", m.FieldByName("ID_MANIFESTO_CARGA").AsVariant()}});
    }
    AbreItens();
}

void TF_ManifestoCargaDetalhe::b_ExcluiClick()
{
    if (Q_ManifestoCargaItem.IsEmpty())
        return;
    ExcluiRegistro(Q_ManifestoCargaItem);
    // Whatever the deletion left in MainTable, the form goes on with the manifest, not its items,
    // as its main table.
    MainTable = &lista_.Q_ManifestoCarga;
    AbreItens();
}
