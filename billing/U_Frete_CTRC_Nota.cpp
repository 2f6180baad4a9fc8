/*
 * Edits one transported note of a freight bill, working directly on the detail form's
 * Q_FreteCTRCNota rather than on a dataset of its own. MODELO_NF and NOTA_FISCAL_PROPRIA in the
 * current record decide which of three overlapping sets of controls is visible, and AplicaModelo
 * has to run after either changes. For an own NFe, a typed or searched number leads to
 * NotaSaidaExit, which fetches the access key. The dataset's insert and post events, hooked in the
 * constructor, fill the defaults and keep all notes of a bill to one species.
 */
#include "billing/U_Frete_CTRC_Nota.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "billing/U_Fretes_CTRC_Detalhe.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

TF_Frete_CTRC_Nota::TF_Frete_CTRC_Nota(Component* AOwner, TF_Fretes_CTRC_Detalhe& Detalhe, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), detalhe_(Detalhe)
{
    Caption = "Frete CTRC - Notas Fiscais Transportadas";
    B_Novo->Visible = false;
    // The detail form's source, shared by the bound controls here, so what is typed goes straight
    // into its current record.
    auto* fonte = &Detalhe.DS_FreteCTRCNota;
    // Makes an edit with its caption 15 pixels above it. The label's and the edit's names are
    // built from the column.
    auto campo = [this, fonte](Control* pai, const char* coluna, const char* legenda, int esquerda, int topo, int largura) {
        // The model-1A group has its own number edit beside the own note's.
        const std::string nome = (pai == this ? "" : "Modelo1A_") + std::string(coluna);
        auto* l = new Label(this, "Label_" + nome, pai);
        l->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(l, esquerda, topo - 15, largura, 13);
        auto* e = new DBEdit(this, "DBEdit_" + nome, pai);
        e->SetDataSource(fonte);
        e->SetDataField(coluna);
        e->TabStop = true;
        U_DistribuicaoZidovuve::Posiciona(e, esquerda, topo, largura, 21);
        return e;
    };
    rgModelo = new RadioGroup(this, "rgModelo", this);
    rgModelo->Caption = "  Espécie  ";
    rgModelo->Items = {"NFe", "NF Modelo 1A"};
    U_DistribuicaoZidovuve::Posiciona(rgModelo, 8, 40, 200, 60);
    // A change of species by the user empties the note's data, since what was entered for one
    // species does not carry over to the other.
    rgModelo->OnClick = [this](Component*) {
        // Without the flag, FormShow's setting of the index could run this handler and wipe a
        // stored note just by showing it.
        if (sincronizando_ || rgModelo->ItemIndex() < 0)
            return;
        // A field can be written just in edit or insert state; a record already in one of them is
        // left as it is.
        if (N().State() == DatasetState::Browse)
            N().Edit();
        // The model goes in first because AplicaModelo reads it from the record, not from the
        // radio group.
        N().FieldByName("MODELO_NF").SetAsString(rgModelo->ItemIndex() == 0 ? "55" : "1A");
        AplicaModelo();
        LimparCampos();
    };
    cbPropria = new DBCheckBox(this, "cbPropria", this);
    cbPropria->Caption = "Nota Fiscal Própria";
    cbPropria->SetDataSource(fonte);
    cbPropria->SetDataField("NOTA_FISCAL_PROPRIA");
    cbPropria->ValueChecked = "1";
    cbPropria->ValueUnchecked = "0";
    cbPropria->OnClick = [this](Component*) { AplicaModelo(); };
    U_DistribuicaoZidovuve::Posiciona(cbPropria, 220, 50, 150, 17);
    edNotaSaida = campo(this, "NUMERO_DOCUMENTO", "Nota Saída", 8, 130, 90);
    edNotaSaida->OnExit = [this](Component*) { NotaSaidaExit(); };
    sbPesquisaNota = new SpeedButton(this, "sbPesquisaNota", this);
    sbPesquisaNota->Caption = "...";
    sbPesquisaNota->OnClick = [this](Component*) { PesquisaNotaClick(); };
    U_DistribuicaoZidovuve::Posiciona(sbPesquisaNota, 100, 130, 23, 21);
    lblChaveAcesso = new Label(this, "lblChaveAcesso", this);
    U_DistribuicaoZidovuve::Posiciona(lblChaveAcesso, 130, 133, 330, 13);
    // Shares its position with edNotaSaida, and gbModelo1A covers the same area; AplicaModelo must
    // never show two of them together.
    edChaveAcesso = campo(this, "CHAVE_ACESSO_NFE", "Chave Acesso NFe", 8, 130, 330);
    gbModelo1A = new GroupBox(this, "gbModelo1A", this);
    U_DistribuicaoZidovuve::Posiciona(gbModelo1A, 8, 110, 470, 130);
    // Steps of 91 place five edits per row, at 8, 99, 190, 281 and 372; the next would be 463,
    // past 400, so it wraps 40 lower. The ten columns fill two rows, at 30 and 70.
    int esquerda = 8, topo = 30;
    for (auto [coluna, legenda] : std::vector<std::pair<const char*, const char*>>{
             {"DATA_EMISSAO", "Data Emissão"}, {"CODIGO_NATUREZA_OPERACAO", "CFOP"}, {"SERIE", "Série"},
             {"NUMERO_DOCUMENTO", "Documento"}, {"BASE_CALCULO_ICMS", "BC Cálculo ICMS"}, {"VALOR_ICMS", "ICMS"},
             {"BASE_CALCULO_ICMS_ST", "BC Cálculo ICMS ST"}, {"VALOR_ICMS_ST", "ICMS ST"},
             {"VALOR_PRODUTOS", "Total Produtos"}, {"VALOR_TOTAL_NF", "Total NF"}}) {
        CamposModelo1A.push_back(campo(gbModelo1A, coluna, legenda, esquerda, topo, 85));
        esquerda += 91;
        if (esquerda > 400) {
            esquerda = 8;
            topo += 40;
        }
    }
    Width = 500;
    Height = 290;
    // The events sit on the detail form's dataset, so they act on its inserts and posts wherever
    // these are started.
    auto& notas = Detalhe.Q_FreteCTRCNota;
    notas.AfterInsert = [this](Dataset& d) { Q_FreteCTRCNotaAfterInsert(d); };
    notas.BeforePost = [this](Dataset& d) { Q_FreteCTRCNotaBeforePost(d); };
}

TF_Frete_CTRC_Nota::~TF_Frete_CTRC_Nota() { DestroyComponents(); }

Dataset& TF_Frete_CTRC_Nota::N() const { return detalhe_.Q_FreteCTRCNota; }

// Needs the record in edit or insert state, which the caller sees to. The species, the own-note
// mark and the record's two ids are kept.
void TF_Frete_CTRC_Nota::LimparCampos()
{
    for (const char* c : {"DATA_EMISSAO", "CODIGO_NATUREZA_OPERACAO", "NUMERO_DOCUMENTO", "CHAVE_ACESSO_NFE", "SERIE",
                          "BASE_CALCULO_ICMS", "VALOR_ICMS", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "VALOR_PRODUTOS",
                          "VALOR_TOTAL_NF"})
        N().FieldByName(c).Clear();
    // This label is not bound to the dataset, so each change of the key has to be copied to it by
    // hand.
    lblChaveAcesso->Caption = "";
}

// Three outcomes: "1A" shows the group box alone; an own NFe shows the number, its search button
// and the key as a label; another firm's NFe shows the key as an edit. An empty model counts as
// NFe.
void TF_Frete_CTRC_Nota::AplicaModelo()
{
    const bool nfe = N().FieldByName("MODELO_NF").AsString() != "1A";
    const bool propria = N().FieldByName("NOTA_FISCAL_PROPRIA").AsFloat() == 1;
    cbPropria->Visible = nfe;
    gbModelo1A->Visible = !nfe;
    edNotaSaida->Visible = sbPesquisaNota->Visible = lblChaveAcesso->Visible = nfe && propria;
    edChaveAcesso->Visible = nfe && !propria;
}

void TF_Frete_CTRC_Nota::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // Mutes the species handler while the radio group is brought in line with the record.
    sincronizando_ = true;
    rgModelo->SetItemIndex(N().FieldByName("MODELO_NF").AsString() == "1A" ? 1 : 0);
    sincronizando_ = false;
    lblChaveAcesso->Caption = N().FieldByName("CHAVE_ACESSO_NFE").AsString();
    AplicaModelo();
}

// Calls AbreNotas on the detail form once the base class is done, whatever it left in Action.
void TF_Frete_CTRC_Nota::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    detalhe_.AbreNotas();
}

// A new note starts as the firm's own NFe. Its id is taken now rather than at post, because the
// check before posting needs it to leave the record itself out.
void TF_Frete_CTRC_Nota::Q_FreteCTRCNotaAfterInsert(Dataset& D)
{
    D.FieldByName("MODELO_NF").SetAsString("55");
    D.FieldByName("NOTA_FISCAL_PROPRIA").SetAsInteger(1);
    D.FieldByName("ID_FRETE_CTRC_NOTA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_PEC.SQ_FRETE_CTRC_NOTA"));
    // The note belongs to the bill Q_Fretes stands on at this moment, so the list must be on the
    // right row before the insert.
    D.FieldByName("ID_FRETE_CTRC").SetAsVariant(detalhe_.Lista().Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant());
}

void TF_Frete_CTRC_Nota::Q_FreteCTRCNotaBeforePost(Dataset& D)
{
    // The own-note box is hidden for this species, yet the record may still hold the 1 set at
    // insert.
    if (D.FieldByName("MODELO_NF").AsString() == "1A")
        D.FieldByName("NOTA_FISCAL_PROPRIA").SetAsInteger(0);
    // Looks at the bill's other notes. Reading just the first is enough as long as they all share
    // one species, which this check upholds. The record's own id is excluded, so a bill's single
    // note can still change species.
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    q->SQL().AddStrings({"SELECT MODELO_NF, DECODE(MODELO_NF, '55', 'NFe', 'NF Modelo 1A') DESCRICAO",
                         "  FROM TALVO_PEC.FRETE_CTRC_NOTA",
                         " WHERE ID_FRETE_CTRC = :ID_FRETE_CTRC AND ID_FRETE_CTRC_NOTA <> :ID_FRETE_CTRC_NOTA",
                         " ORDER BY ID_FRETE_CTRC_NOTA"});
    q->ParamByName("ID_FRETE_CTRC").SetValue(D.FieldByName("ID_FRETE_CTRC").AsVariant());
    q->ParamByName("ID_FRETE_CTRC_NOTA").SetValue(D.FieldByName("ID_FRETE_CTRC_NOTA").AsVariant());
    q->Open();
    // With a "55" already on the bill, a "1A" is refused; on a bill without other notes either
    // passes.
    if (!q->IsEmpty() && q->FieldByName("MODELO_NF").AsString() != D.FieldByName("MODELO_NF").AsString()) {
        MessageDlg("Não é possível inserir a nota com a espécie informada, pois já existe(m) nota(s) cadastras com a "
                   "espécie " +
                       q->FieldByName("DESCRICAO").AsString() + "!\rSomente é possível inserir notas com a mesma espécie.",
                   MsgDlgType::Error, mbOK);
        // Stops the post by a silent exception; the user has already seen the message.
        platform::db::Abort();
    }
}

// The access key of the firm's own note of that number, in the bill's company and the note's series.
void TF_Frete_CTRC_Nota::NotaSaidaExit()
{
    Dataset& n = N();
    const std::string numero = platform::text::Trim(n.FieldByName("NUMERO_DOCUMENTO").AsString());
    // Leaves the record untouched: there is nothing to look up, and a model 1A note has no access
    // key to fetch.
    if (numero.empty() || n.FieldByName("MODELO_NF").AsString() == "1A")
        return;
    // A number that is no integer raises the conversion error.
    const int nota = platform::text::StrToInt(numero);
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    q->SQL().AddStrings({"SELECT NF.CHAVE_ACESSO, N.SEQUENCIAL_NOTA_SAIDA, N.SERIE",
                         "  FROM TALVO_MAT.NOTA_SAIDA N",
                         "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
                         " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND N.NOTA_SAIDA = :NOTA_SAIDA",
                         "   AND (:SERIE IS NULL OR N.SERIE = :SERIE)",
                         " ORDER BY N.SEQUENCIAL_NOTA_SAIDA"});
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(detalhe_.Lista().Empresa());
    q->ParamByName("NOTA_SAIDA").SetAsInteger(nota);
    // An empty series switches that filter off. If several notes then share the number, the one
    // with the lowest SEQUENCIAL_NOTA_SAIDA is taken.
    q->ParamByName("SERIE").SetValue(n.FieldByName("SERIE").AsVariant());
    q->Open();
    if (n.State() == DatasetState::Browse)
        n.Edit();
    // No match empties the key, so the one of a previously typed number does not stay behind.
    n.FieldByName("CHAVE_ACESSO_NFE").SetAsVariant(q->IsEmpty() ? Variant::Null() : q->FieldByName("CHAVE_ACESSO").AsVariant());
    if (!q->IsEmpty()) {
        n.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetAsVariant(q->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
        n.FieldByName("SERIE").SetAsVariant(q->FieldByName("SERIE").AsVariant());
    }
    lblChaveAcesso->Caption = n.FieldByName("CHAVE_ACESSO_NFE").AsString();
}

// Lets the user pick a note from a search and then follows the same path as a typed number.
void TF_Frete_CTRC_Nota::PesquisaNotaClick()
{
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT N.NOTA_SAIDA \"Nota Saida\", N.SERIE \"Série\", N.DATA_EMISSAO \"Data Emissão\","
        " NF.CHAVE_ACESSO \"Chave de Acesso\", N.SEQUENCIAL_NOTA_SAIDA \"Sequencial\""
        " FROM TALVO_NFE.NOTA_FISCAL NF JOIN TALVO_MAT.NOTA_SAIDA N ON N.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        " WHERE NF.SITUACAO = 'A' OR NF.FORMA_EMISSAO = 2",
        5, 2, 1, pgWordSearch);
    // Nothing chosen: the record is not even put into edit state.
    if (escolha.IsNull())
        return;
    Dataset& n = N();
    if (n.State() == DatasetState::Browse)
        n.Edit();
    // The value returned by the search is the note's SEQUENCIAL_NOTA_SAIDA, so its number has to
    // be read back with a query of its own.
    n.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetAsVariant(escolha);
    n.FieldByName("NUMERO_DOCUMENTO").SetAsVariant(U_TALVO::PrimeiroValor(
        {"SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :S"}, {{"S", escolha}}));
    // Setting the field from code does not leave the edit, so its OnExit is called by hand. It
    // reads NUMERO_DOCUMENTO and therefore has to come after the assignment.
    NotaSaidaExit();
}
