/*
 * Lists the NF-e with emission form 4 that are still in situation P or R and hands the ticked ones
 * to the console. Both ways of starting a run end in processar, which writes the ticked ids under
 * key 1 of TALVO.CLAUSULA_IN, reopens the console's selection and calls its resolverNFeFacade;
 * b_Resolver has each note regenerated in the database first. Key 2 collects the ids handled since
 * the dialog was created, so a note that leaves P and R still shows when the list is reopened. The
 * console's scroll event drives the progress counter during a run, and the console's log is copied
 * into the dialog afterwards.
 */
#include "edoc/U_eDocContingenciaEPEC.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "edoc/U_eDoc.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>
#include <set>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_eDocContingenciaEPEC> F_eDocContingenciaEPEC;

namespace {

// Width is fixed at 90, so callers place buttons 92 apart to leave a gap of 2: the selection row
// sits at 0, 92, 184 and 276, the top row at 100, 192 and 284.
SpeedButton* Botao(TF_eDocContingenciaEPEC& form, const char* nome, const char* caption, const char* dica, int left,
                   int top)
{
    auto* b = new SpeedButton(&form, nome, &form);
    b->Caption = caption;
    b->Hint = dica;
    b->Left = left;
    b->Top = top;
    b->Width = 90;
    b->Height = 25;
    return b;
}

// The labels share one row at 372, between the selection buttons, which end at 334 + 25 = 359, and
// the progress box at 394. Callers keep the returned pointer just for the labels whose caption
// changes later.
Label* Rotulo(TF_eDocContingenciaEPEC& form, const char* nome, const char* caption, int left)
{
    auto* l = new Label(&form, nome, &form);
    l->Caption = caption;
    l->Left = left;
    l->Top = 372;
    l->Width = 120;
    l->Height = 16;
    return l;
}

}

// Builds the controls and the text of Q_Nota but leaves the query closed; FormShow opens it, when
// the handlers are already in place.
TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(Component* AOwner, TF_eDoc& Console, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Documentos em Contingência EPEC não Autorizados";
    Width = 980;
    Height = 560;
    Position = FormPosition::ScreenCenter;
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Sair->Visible = false;
    B_Grava->Caption = "&Transmitir";
    B_Grava->Hint = "Transmitir NFe";
    b_Resolver = Botao(*this, "b_Resolver", "&Resolver", "Resolver NFe", 100, 0);
    b_localiza = Botao(*this, "b_localiza", "&Localiza", "Localizar NFe", 192, 0);
    SpeedButton2 = Botao(*this, "SpeedButton2", "&Sair", "Fechar a janela", 284, 0);
    btnGrava = new Button(this, "btnGrava", this);
    btnGrava->Caption = "&Grava";
    btnGrava->Hint = "Gravar e fechar a tela";
    btnGrava->Left = 376;
    btnGrava->Width = 75;
    btnGrava->Height = 25;
    cxGridNFe = new DBGrid(this, "cxGridNFe", this);
    cxGridNFe->Top = 30;
    cxGridNFe->Width = 960;
    cxGridNFe->Height = 300;
    cxGridNFe->SetDataSource(&DS_Nota);
    // Each FieldName must match a column or alias of the SELECT set on Q_Nota below, so renaming
    // an alias there means changing it here too.
    cxGridNFe->Columns = {{"SEL", "Sel", 30},
                          {"MODELO", "Mod.", 40},
                          {"ESPECIE", "Esp.", 40},
                          {"SERIE", "Serie ", 40},
                          {"NUMERO_DOCUMENTO", "Documento", 80},
                          {"ID_NOTA_FISCAL", "Chave", 70},
                          {"MODO", "Modo ", 70},
                          {"SITUACAO_NOTA", "Situação", 100},
                          {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
                          {"RAZAO", "Razão Social", 200},
                          {"DATA_EMISSAO", "Emissão", 80},
                          {"DATA_SAIDA_ENTRADA", "Saída/Entrada", 80},
                          {"VALOR_TOTAL", "Valor Total", 90},
                          {"CATEGORIA", "Categoria ", 70},
                          {"CRIACAO", "Usuário Criação", 150},
                          {"CHAVE_ACESSO", "Chave de Acesso", 300}};
    // SEL is the one editable column: the tick is the user's choice, while the remaining columns
    // are data read from the note.
    for (auto& c : cxGridNFe->Columns)
        c.ReadOnly = c.FieldName != "SEL";
    b_SelecionarTodos = Botao(*this, "b_SelecionarTodos", "Selecionar Todos", "", 0, 334);
    b_DesmarcarTodos = Botao(*this, "b_DesmarcarTodos", "Desmarcar Todos", "", 92, 334);
    b_InverterSelecao = Botao(*this, "b_InverterSelecao", "Inverter Seleção", "", 184, 334);
    b_ExportaExcel = Botao(*this, "b_ExportaExcel", "Exportar Excel", "", 276, 334);
    b_ExportaExcel->Visible = false;
    Rotulo(*this, "lblTransm", "Documentos Enviados:", 0);
    lblTransmQTD = Rotulo(*this, "lblTransmQTD", "", 124);
    Rotulo(*this, "lblAutorizados", "Autorizados:", 250);
    lblAutorizadosQTD = Rotulo(*this, "lblAutorizadosQTD", "", 330);
    Rotulo(*this, "lblErros", "Com Erro:", 450);
    lblErrosQTD = Rotulo(*this, "lblErrosQTD", "", 520);
    RichProgresso = new RichEdit(this, "RichProgresso", this);
    RichProgresso->Top = 394;
    RichProgresso->Width = 960;
    RichProgresso->Height = 120;
    RichProgresso->ReadOnly = true;

    // The note's category and exit date are the ones of its outgoing invoice: the NF-e row keeps neither.
    for (const char* l : {"SELECT CASE WHEN NF.SITUACAO IN ('P', 'D', 'R') THEN 1 ELSE 0 END SEL, NVL(MD.CODIGO, '55') MODELO,",
                          "       NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO,",
                          "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
                          "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,",
                          "       NS.SEQUENCIAL_CATEGORIA_PEDIDO CATEGORIA, NF.ID_ENTIDADE_DEST,",
                          "       EN.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, NF.NOME_DEST, NF.DATA_EMISSAO,",
                          "       NS.DATA_SAIDA DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,",
                          "       NF.CRIACAO_USER || ' ' || TO_CHAR(NF.CRIACAO_DATA, 'DD/MM/YYYY') CRIACAO,",
                          "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,",
                          "       NF.FORMA_EMISSAO, NF.PESO_BRUTO, EN.RAZAO_SOCIAL RAZAO,",
                          "       SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () QTD_ERROS,",
                          "       SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () QTD_AUTORIZADOS,",
                          "       COUNT(*) OVER () QTD_TOTAL",
                          "  FROM TALVO_NFE.NOTA_FISCAL NF",
                          "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NF.ID_ENTIDADE_DEST",
                          "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD",
                          "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
                          " WHERE NF.FORMA_EMISSAO = 4",
                          "   AND (NF.SITUACAO IN ('P', 'R')",
                          "        OR NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = 2))",
                          " ORDER BY NF.NUMERO_DOCUMENTO"})
        Q_Nota.SQL().Add(l);
    // SEL is computed by the SELECT and has no table column behind it, so ticks are kept as cached
    // edits of the query. The starting tick is 1 for situations P, D and R and 0 for others; a
    // note listed through key 2 that is now A therefore comes up unticked.
    Q_Nota.SetCachedUpdates(true);
    Q_Nota.UpdateObject = &UPD_Nota;
    // The counts come with the rows, as window totals repeated on each one, so every opening of
    // the query refreshes the labels.
    Q_Nota.AfterOpen = [this](platform::db::Dataset&) { mostraContadores(); };

    b_Resolver->OnClick = [this](Component* s) { b_ResolverClick(s); };
    // Running the query again picks up situations that changed after a run. The ticks are computed
    // anew as well, so a manual selection is replaced by the starting one.
    b_localiza->OnClick = [this](Component*) {
        Q_Nota.Close();
        Q_Nota.Open();
    };
    SpeedButton2->OnClick = [this](Component*) { Close(); };
    btnGrava->OnClick = [this](Component* s) { B_GravaClick(s); };
    b_SelecionarTodos->OnClick = [this](Component*) { marcar(1); };
    b_DesmarcarTodos->OnClick = [this](Component*) { marcar(0); };
    b_InverterSelecao->OnClick = [this](Component*) { marcar(-1); };
    b_ExportaExcel->OnClick = [this](Component*) {
        if (Q_Nota.Active() && !Q_Nota.IsEmpty())
            U_TALVO::ExportaGridExcel(*cxGridNFe);
    };
    // Must happen before FormShow opens Q_Nota: ids left under key 2 by an earlier dialog would
    // otherwise bring their notes into this list, whatever their situation.
    U_TALVO::LimpaClausulaIn(2);
}

void TF_eDocContingenciaEPEC::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Q_Nota.Close();
    Q_Nota.Open();
}

// Called when Q_Nota opens and for each note counted during a run. Within a run just the sent
// figure moves, because the authorised and error counts belong to the rows already fetched and
// change when Q_Nota is reopened.
void TF_eDocContingenciaEPEC::mostraContadores()
{
    // An empty result has no row to read the totals from, hence the zero. With notes in P, R and A
    // the totals are 3 listed, 2 with error and 1 authorised; a note in D counts in the total
    // alone.
    const int total = Q_Nota.IsEmpty() ? 0 : Q_Nota.FieldByName("QTD_TOTAL").AsInteger();
    // The sent count is capped at the list's total, so the caption cannot show more notes sent
    // than listed: 4 counted against 3 listed gives "3 / 3".
    lblTransmQTD->Caption = std::to_string(std::min(qtdEnvio, total)) + " / " + std::to_string(total);
    lblAutorizadosQTD->Caption = Q_Nota.IsEmpty() ? "0" : Q_Nota.FieldByName("QTD_AUTORIZADOS").AsString();
    lblErrosQTD->Caption = Q_Nota.IsEmpty() ? "0" : Q_Nota.FieldByName("QTD_ERROS").AsString();
}

// Changes the rows through the dataset, so the selection is seen by processar, which reads SEL row
// by row. The cursor ends on the first row, wherever the user was.
void TF_eDocContingenciaEPEC::marcar(int Sel)
{
    if (!Q_Nota.Active())
        return;
    // Keeps the grid from following the cursor through every row; the matching EnableControls
    // comes after the return to the first row.
    Q_Nota.DisableControls();
    for (Q_Nota.First(); !Q_Nota.Eof(); Q_Nota.Next()) {
        Q_Nota.Edit();
        // A negative Sel flips the row by 1 - SEL, so 1 becomes 0 and 0 becomes 1. This relies on
        // SEL holding nothing but 0 or 1.
        Q_Nota.FieldByName("SEL").SetValue(Variant(Sel >= 0 ? Sel : 1 - Q_Nota.FieldByName("SEL").AsInteger()));
        Q_Nota.Post();
    }
    Q_Nota.First();
    Q_Nota.EnableControls();
}

// Hands the ticked notes over as they are stored, without regenerating them.
void TF_eDocContingenciaEPEC::B_GravaClick(Component*)
{
    processar(false);
}

void TF_eDocContingenciaEPEC::b_ResolverClick(Component*)
{
    processar(true);
}

// The console resolves its own selection (the ticked notes); the rows left unticked are not
// handed to it.
void TF_eDocContingenciaEPEC::processar(bool Regenerar)
{
    // The destructor restores the dialog on every way out, including an exception from the
    // regeneration or from the console. Clearing AfterScroll matters most: the handler captures
    // this dialog, while the console's query lives on after it, so a later scroll would call into
    // a destroyed object.
    struct Fim {
        TF_eDocContingenciaEPEC& f;
        ~Fim()
        {
            f.console_.Q_NFeSelecionada.AfterScroll = nullptr;
            f.B_Grava->Enabled = true;
            f.b_Resolver->Enabled = true;
            f.vEnviandoSefaz = false;
            if (f.RichProgresso->CanFocus())
                f.RichProgresso->SetFocus();
        }
    } fim{*this};
    B_Grava->Enabled = false;
    b_Resolver->Enabled = false;
    vEnviandoSefaz = true;
    // Key 1 starts empty so that it holds this run's notes alone. Key 2 is deliberately left out
    // of the clearing, as it has to accumulate over the runs of this dialog.
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::LimpaClausulaIn(10);
    for (Q_Nota.First(); !Q_Nota.Eof(); Q_Nota.Next()) {
        if (Q_Nota.FieldByName("SEL").AsInteger() != 1)
            continue;
        const Variant id(Q_Nota.FieldByName("ID_NOTA_FISCAL").AsFloat());
        // Regeneration comes before the id is stored and before the console is called. If it
        // throws, the run ends there and the console resolves nothing, but the notes regenerated
        // earlier in the loop stay so, since each one's block commits by itself.
        if (Regenerar)
            regenerarNFe(id.AsFloat());
        U_TALVO::InsereClausulaIn(1, id);
        U_TALVO::InsereClausulaIn(2, id);
    }
    // Reset before the scroll handler is installed, so each run counts from zero.
    qtdEnvio = 0;
    RichProgresso->Clear();
    RichProgresso->AddLine("Aguarde o processamento em vermelho", clRed, true);
    // The query has to be reopened after key 1 is filled, or the console would work on the rows of
    // its previous selection.
    console_.Q_NFeSelecionada.Close();
    console_.Q_NFeSelecionada.Open();
    // Each note the console reaches counts once.
    auto passadas = std::make_shared<std::set<double>>();
    // Installed after Open and before First, so counting starts with the walk. The handler shares
    // ownership of the id set, which lives as long as the handler does. If the console visits
    // notes 101, 102 and 101 again, qtdEnvio ends at 2.
    console_.Q_NFeSelecionada.AfterScroll = [this, passadas](platform::db::Dataset& d) {
        // The insertion stands last in the condition, so an id is recorded just when the flag is
        // on and there is a current row.
        if (!vEnviandoSefaz || d.Eof() || d.IsEmpty() || !passadas->insert(d.FieldByName("ID_NOTA_FISCAL").AsFloat()).second)
            return;
        ++qtdEnvio;
        mostraContadores();
    };
    console_.Q_NFeSelecionada.First();
    console_.resolverNFeFacade(console_.Q_NFeSelecionada);
    // Copied once the console has returned, so its messages appear here together at the end of the
    // run. Attributes are matched by index: with 5 lines and 3 attributes, the last two lines come
    // out black and not bold.
    const auto linhas = console_.RichProgresso->Lines();
    const auto& atributos = console_.RichProgresso->Attributes();
    for (std::size_t i = 0; i < linhas.size(); ++i)
        RichProgresso->AddLine(linhas[i], i < atributos.size() ? atributos[i].Color : clBlack,
                               i < atributos.size() && atributos[i].Bold);
    RichProgresso->AddLine("Processo Concluído", clBlack);
}

// The note and its items made again from the source document, the items by the note's origin.
void TF_eDocContingenciaEPEC::regenerarNFe(double id_nota_fiscal)
{
    // One PL/SQL block looks up the note's origin, regenerates the note and then its items. Each
    // branch of the UNION tests v_origem, so just the matching ones give rows: 'F' uses one
    // branch, 'FE' both the FEA and the FEM ones. An origin that matches none regenerates the note
    // without items. An unknown id makes SELECT INTO raise, which reaches the caller as an
    // exception.
    try {
        platform::db::WithQuery("Data_Base", [&](Query& bloco) {
            for (const char* l :
                 {"DECLARE",
                  "  v_sequencial NUMBER;",
                  "  v_origem VARCHAR2(3);",
                  "BEGIN",
                  "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
                  "  SELECT SEQUENCIAL_NOTA, ORIGEM INTO v_sequencial, v_origem",
                  "    FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal;",
                  "  TALVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE(v_sequencial, v_origem, 1);",
                  "  FOR r IN (SELECT I.ID_ITEM_SAIDA_PRODUTO ITEM FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                  "             WHERE v_origem = 'F' AND I.SEQUENCIAL_NOTA_SAIDA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT S.SEQUENCIAL_ITEM_NOTA_SERVICO FROM TALVO_MAT.ITEM_NOTA_SERVICO S",
                  "              JOIN TALVO_NFE.ITEM_NOTA NI ON NI.ID_ITEM_NOTA = S.ID_ITEM_NOTA",
                  "              JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NI.ID_NOTA_FISCAL",
                  "             WHERE v_origem = 'A' AND NS.SEQUENCIAL_NOTA_SAIDA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT I.SEQUENCIAL_ITEM_ENTRADA FROM TALVO_MAT.ITEM_ENTRADA I",
                  "             WHERE v_origem = 'ES' AND I.SEQUENCIAL_NOTA_ENTRADA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT I.ID_ITEM_ESPECIE_NOTA FROM TALVO_PEC.ITEM_ESPECIE_NOTA I",
                  "             WHERE v_origem IN ('FEA', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT I.ID_ITEM_DESCRICAO_NOTA FROM TALVO_PEC.ITEM_DESCRICAO_NOTA I",
                  "             WHERE v_origem IN ('FEM', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM I",
                  "              JOIN TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE_NOTA = I.ID_DEVOLUCAO_CLIENTE_NOTA",
                  "              JOIN TALVO_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = DN.ID_DEVOLUCAO_CLIENTE",
                  "             WHERE v_origem = 'DS' AND D.SEQUENCIAL_NOTA_ENTRADA = v_sequencial",
                  "            UNION ALL",
                  "            SELECT I.ID_ITEM_NOTA_DEVOLUCAO FROM TALVO_PEC.ITEM_NOTA_DEVOLUCAO I",
                  "              JOIN TALVO_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = I.SEQUENCIAL_NOTA_DEVOLUCAO",
                  "              JOIN TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO EN ON EN.ID_NOTA_DEVOLUCAO = ND.SEQUENCIAL_NOTA_DEVOLUCAO",
                  "             WHERE v_origem = 'DE' AND ND.SEQUENCIAL_NOTA_SAIDA = v_sequencial) LOOP",
                  "    TALVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(r.ITEM, v_origem, 1);",
                  "  END LOOP;",
                  "  COMMIT;",
                  "EXCEPTION",
                  "  WHEN OTHERS THEN",
                  "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;",
                  "    RAISE;",
                  "END;"})
                bloco.SQL().Add(l);
            bloco.ParamByName("p_id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
            bloco.ExecSQL();
        });
    } catch (const std::exception& e) {
        // The database text goes through MensagemErroBanco and leaves as a runtime_error, which
        // processar does not catch, so one failing note stops the whole run.
        throw std::runtime_error(U_TALVO::MensagemErroBanco(e.what()));
    }
}

// Opens the dialog just while the current emission form is NORMAL, compared without regard to
// case. The check comes before creation, so a refusal leaves key 2 of CLAUSULA_IN untouched.
void TF_eDoc::btnContingenciaClick(Component*)
{
    if (platform::text::UpperCase(lerFormaEmissaoNFe().descricao) != "NORMAL") {
        MessageDlg("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    // The dialog belongs to this scope and is destroyed when ShowModal returns; the next click
    // starts with a new one and an empty key 2.
    const Owned<TF_eDocContingenciaEPEC> dialogo(Create<TF_eDocContingenciaEPEC>(this, *this));
    dialogo->ShowModal();
}
