/*
 * Builds the MDF-e tab of the console and runs its list, row ticks, mode box and buttons. The
 * tab's queries are written once when the controls are created; later code sets parameters and
 * reopens them. Q_MDFe holds the visible list, either the rows queued under key 16 or those of one
 * romaneio or trip, and selecionarMDFe turns its ticked rows into Q_MDFeSelecionado through key 1.
 * Shared console buttons are wrapped so that they act on MDF-e only while this tab is showing. The
 * combo index decides the emission form, and its Tag remembers the last accepted mode.
 */
#include "edoc/U_eDoc.h"

#include "billing/U_Faturamento.h"
#include "core/U_TALVO.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The columns of the MDF-e list and of the selection.
const char* const kColunasMDFe =
    "SELECT 1 SEL, 'MDF' ESPECIE, M.ID_MDFE, M.CODIGO_EMPRESA, M.MODELO_CODIGO_DOCUMENTO MODELO, M.SERIE,"
    "       M.NUMERO_MDFE, M.SITUACAO_MDFE, M.FORMA_EMISSAO, M.TIPO_EMITENTE, M.CHAVE_ACESSO,"
    "       M.SEQUENCIAL_ROMANEIO, M.SITUACAO_FECHAMENTO, M.EMITENTE_ID_ENTIDADE, M.EMITENTE_CNPJ,"
    "       M.EMITENTE_RAZAO_SOCIAL, M.EMITENTE_UF, M.TOTAL_QUANTIDADE_CTE, M.TOTAL_QUANTIDADE_CT,"
    "       M.TOTAL_QUANTIDADE_NFE, M.TOTAL_QUANTIDADE_NF, M.TOTAL_VALOR_MERCADORIA_TRANSP,"
    "       M.TOTAL_PESO_BRUTO_CARGA, M.VEICULO1_PLACA, M.VEICULO2_PLACA, M.VEICULO3_PLACA, M.VEICULO4_PLACA,"
    "       M.DATA_EMISSAO, M.CRIACAO_USER, M.CRIACAO_DATA, M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO,"
    "       M.DATA_AUTORIZACAO, M.USUARIO_TRANSMISSAO, M.DATA_ENCERRAMENTO, M.INFORMACAO_COMPLEMENTAR,"
    "       SUBSTR(TALVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO,"
    "       SUBSTR(TALVO_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(M.FORMA_EMISSAO), 1, 100) MODO,"
    "       SUBSTR(TALVO_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(M.TIPO_EMITENTE), 1, 100) DESCRICAO_TIPO_EMITENTE,"
    "       NVL(M.TOTAL_QUANTIDADE_CTE, 0) + NVL(M.TOTAL_QUANTIDADE_CT, 0) + NVL(M.TOTAL_QUANTIDADE_NFE, 0) +"
    "       NVL(M.TOTAL_QUANTIDADE_NF, 0) TOTAL_QUANTIDADE_DOC, NULL LINHA_DIGITAVEL,";

// The first value of each entry is a column name or alias from kColunasMDFe, so an alias renamed
// in the query must be renamed here too. DESCRICAO_SITUACAO, MODO and TOTAL_QUANTIDADE_DOC exist
// only as aliases of expressions there, not as table columns.
const std::vector<Column> kColunasGradeMDFe = {
    {"SEL", "Sel", 30},
    {"MODELO", "Mod", 35},
    {"ESPECIE", "Esp", 35},
    {"SERIE", "Série", 40},
    {"NUMERO_MDFE", "Documento", 70},
    {"ID_MDFE", "ID_MDFE", 60, TextAlign::Left, false},
    {"DESCRICAO_SITUACAO", "Situação", 100},
    {"MODO", "Modo", 80},
    {"DESCRICAO_TIPO_EMITENTE", "Tipo MDFe", 160},
    {"EMITENTE_ID_ENTIDADE", "Entidade", 60, TextAlign::Left, false},
    {"EMITENTE_RAZAO_SOCIAL", "Emitente", 200},
    {"VEICULO1_PLACA", "Placa", 70},
    {"DATA_EMISSAO", "Emissão", 80},
    {"TOTAL_VALOR_MERCADORIA_TRANSP", "Valor Carga", 90},
    {"CRIACAO_USER", "Usuário Criação", 100},
    {"TOTAL_QUANTIDADE_DOC", "Qtd Doc.", 60},
    {"USUARIO_CANCELAMENTO", "Usuário Cancelamento", 120},
    {"DATA_CANCELAMENTO", "Data Cancelamento", 110},
    {"CHAVE_ACESSO", "Chave Acesso", 300},
};

// The form owns the button while pai is the parent it sits on. The fixed numbers follow the grid:
// it ends at 2 + 180 = 182, so Top 186 leaves 4 pixels, and a second button at 2 + 100 + 4 = 106
// keeps the same gap beside the first.
Button* BotaoMDFe(TF_eDoc& form, Control* pai, const char* nome, const char* caption, int left)
{
    auto* b = new Button(&form, nome, pai);
    b->Caption = caption;
    b->Left = left;
    b->Top = 186;
    b->Width = 100;
    b->Height = 25;
    return b;
}

}

// Must run before any other MDF-e method, since it creates the tab's controls and fills the SQL
// that the rest only reopens. Handlers of the shared buttons are not touched here, except the
// Excel export; LigaBotoesMDFe binds them later.
void TF_eDoc::CriaControlesMDFe()
{
    GridMDFe = new DBGrid(this, "GridMDFe", TabSheetMDFe);
    GridMDFe->Left = 2;
    GridMDFe->Top = 2;
    GridMDFe->Width = 868;
    GridMDFe->Height = 180;
    GridMDFe->MultiSelect = true;
    GridMDFe->SetDataSource(&DS_MDFe);
    GridMDFe->Columns = kColunasGradeMDFe;
    btnObservacaoMDFe = BotaoMDFe(*this, TabSheetMDFe, "btnObservacaoMDFe", "Observações", 2);
    btnInserirCondutor = BotaoMDFe(*this, TabSheetMDFe, "btnInserirCondutor", "Inserir Condutor", 106);
    // SEL is a literal in the SELECT, not a column of TALVO_FIS.MDFE, so a tick is an edit held in
    // the dataset's cache and lasts until the query is reopened.
    Q_MDFe.SetCachedUpdates(true);
    Q_MDFe.UpdateObject = &UPD_MDFe;
    // The display formats belong to fields that exist once the query is open, so they are set
    // again after each opening.
    Q_MDFe.AfterOpen = [this](platform::db::Dataset& d) { Q_MDFeAfterOpen(d); };
    MontaConsultasMDFe();
    MontaConsultasTX2MDFe();
    MontaConsultasMonitoramento();
    Q_Viagem.AfterScroll = [this](platform::db::Dataset& d) { Q_ViagemAfterScroll(d); };
    // Installed here rather than by a static initialiser (the step list is an ordinary global
    // whose own initialisation could come later); a step put in its place is kept.
    btnExportaRomaneioExcel->OnClick = [this](Component* s) { btnExportaRomaneioExcelClick(s); };
    if (!PassosEnvio().EnviarEmailTransportadora)
        PassosEnvio().EnviarEmailTransportadora = [](TF_eDoc& Console, Query& Selecao) {
            Console.EnviarEmailTransportadora(Selecao);
        };
}

void TF_eDoc::MontaConsultasMDFe()
{
    // kColunasMDFe ends with a comma, so whatever follows it must begin with one more column; here
    // and in the two other uses that is NUMERO_PROTOCOLO. The three statements share the list so
    // that the same field names can be read from each of them.
    Q_MDFe.SQL().SetStrings({kColunasMDFe, "       M.NUMERO_PROTOCOLO",
                             "  FROM TALVO.CLAUSULA_IN CI",
                             "  JOIN TALVO_FIS.MDFE M ON M.ID_MDFE = CI.NUMERO",
                             " WHERE CI.CHAVE = 16",
                             "   AND M.SITUACAO_FECHAMENTO = 'F'",
                             " ORDER BY M.NUMERO_MDFE"});
    // Reads the rows queued under key 1, which selecionarMDFe refills, while the list above reads
    // key 16. The separate keys let a selection be rebuilt without losing the list.
    // DATA_HORA_EVENTO puts a T in place of the blank between date and time.
    Q_MDFeSelecionado.SQL().SetStrings(
        {kColunasMDFe, "       M.NUMERO_PROTOCOLO,",
         "       REPLACE(TO_CHAR(M.DATA_AUTORIZACAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') DATA_HORA_EVENTO",
         "  FROM TALVO.CLAUSULA_IN CI",
         "  JOIN TALVO_FIS.MDFE M ON M.ID_MDFE = CI.NUMERO",
         " WHERE CI.CHAVE = 1",
         " ORDER BY M.NUMERO_MDFE"});
    // Shared by the cancellation and closing queries: the database's current time with a T between
    // date and time and the session's zone behind it, for example 14:07:09 followed by -03:00. It
    // has no trailing comma, so the line after it has to supply one if more columns follow.
    const char* evento = "       REPLACE(TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE DATA_HORA_EVENTO";
    Q_CancelamentoMDFe.SQL().SetStrings(
        {"SELECT M.ID_MDFE, M.JUSTIFICATIVA_CANCELAMENTO, M.DATA_CANCELAMENTO, M.SITUACAO_MDFE,",
         "       M.CHAVE_ACESSO, M.EMITENTE_CNPJ CNPJ, NVL(M.DATA_CANCELAMENTO, SYSDATE) DATA_CANCELAMENTO_MDFE,",
         evento,
         "  FROM TALVO_FIS.MDFE M",
         " WHERE M.ID_MDFE = :ID_MDFE"});
    // The line after evento starts with the comma that evento lacks. The closing date falls back
    // to today when none is stored yet, and is given without a time.
    Q_EncerramentoMDFe.SQL().SetStrings(
        {"SELECT M.ID_MDFE, M.DATA_ENCERRAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO, M.EMITENTE_CNPJ CNPJ,",
         evento,
         "      ,TO_CHAR(NVL(M.DATA_ENCERRAMENTO, SYSDATE), 'YYYY-MM-DD') DATA_ENCERRAMENTO_MDFE, M.NUMERO_PROTOCOLO,",
         "       M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO",
         "  FROM TALVO_FIS.MDFE M",
         " WHERE M.ID_MDFE = :ID_MDFE"});
    Q_DadosCondutorMDFe.SQL().SetStrings({"SELECT E.ID_ENTIDADE, TALVO.SO_NUMERO(E.CPF_CNPJ) CPF_CNPJ, F.NOME",
                                          "  FROM TALVO_RH.FUNCIONARIO F",
                                          "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE",
                                          " WHERE F.CODIGO_FUNCIONARIO = :CODIGO"});
    // Collects the billing addresses (TIPO_MAIL 'FA') of the recipients of the CT-e and notes
    // carried, of documents that have neither id and so name their recipient themselves, and of
    // the emitter. UNION drops an entity found by several paths; the outer DISTINCT is still
    // needed because two entities may share one address.
    Q_MDFeEmail.SQL().SetStrings({"SELECT DISTINCT EE.EMAIL",
                                  "  FROM TALVO_VEN.ENTIDADE_EMAIL EE",
                                  " WHERE EE.TIPO_MAIL = 'FA'",
                                  "   AND EE.ID_ENTIDADE IN (",
                                  "       SELECT C.DESTINATARIO_ID_ENTIDADE",
                                  "         FROM TALVO_FIS.MDFE_DOCUMENTO D",
                                  "         JOIN TALVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE",
                                  "        WHERE D.ID_MDFE = :ID_MDFE",
                                  "       UNION",
                                  "       SELECT NF.ID_ENTIDADE_DEST",
                                  "         FROM TALVO_FIS.MDFE_DOCUMENTO D",
                                  "         JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL",
                                  "        WHERE D.ID_MDFE = :ID_MDFE",
                                  "       UNION",
                                  "       SELECT D.DESTINATARIO_ID_ENTIDADE",
                                  "         FROM TALVO_FIS.MDFE_DOCUMENTO D",
                                  "        WHERE D.ID_MDFE = :ID_MDFE AND D.ID_NOTA_FISCAL IS NULL AND D.ID_CTE IS NULL",
                                  "       UNION",
                                  "       SELECT M.EMITENTE_ID_ENTIDADE FROM TALVO_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE)",
                                  " ORDER BY EE.EMAIL"});
    // Resolves a romaneio to its master when it has one: if romaneio 20 has master 10, the MDF-e
    // of 10 are sought. A number with no romaneio row gives NULL, which equals nothing, so only
    // the trip half of the statements below can then match.
    const char* romaneio =
        "(SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) FROM TALVO_VEN.ROMANEIO R"
        " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)";
    Q_VerificaFatVia_MDFe.SQL().SetStrings({"SELECT M.ID_MDFE FROM TALVO_FIS.MDFE M",
                                            (std::string(" WHERE M.SEQUENCIAL_ROMANEIO = ") + romaneio).c_str(),
                                            "UNION",
                                            "SELECT M.ID_MDFE FROM TALVO_FIS.MDFE M",
                                            " WHERE M.ID_CTE_VIAGEM = :id_cte_viagem"});
    // An id of 0 switches its half of the condition off, so a caller with only a CT-e passes 0 for
    // the note. With both at 0 no row comes back. The highest ID_MDFE comes first.
    Q_MDFeDocumentos.SQL().SetStrings({"SELECT M.ID_MDFE, M.SITUACAO_MDFE,",
                                       "       SUBSTR(TALVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO",
                                       "  FROM TALVO_FIS.MDFE_DOCUMENTO D",
                                       "  JOIN TALVO_FIS.MDFE M ON M.ID_MDFE = D.ID_MDFE",
                                       " WHERE (:ID_CTE <> 0 AND D.ID_CTE = :ID_CTE)",
                                       "    OR (:ID_NOTA_FISCAL <> 0 AND D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)",
                                       " ORDER BY M.ID_MDFE DESC"});
    // Never opened here; it is a template whose text habilitaEdocViagem copies into Q_MDFe. Its
    // parameters must keep the names used there.
    Q_MDFeRomaneioViagem.SQL().SetStrings({kColunasMDFe, "       M.NUMERO_PROTOCOLO",
                                           "  FROM TALVO_FIS.MDFE M",
                                           (std::string(" WHERE M.SEQUENCIAL_ROMANEIO = ") + romaneio).c_str(),
                                           "    OR M.ID_CTE_VIAGEM = :id_cte_viagem",
                                           " ORDER BY M.NUMERO_MDFE"});
}

// Runs on each row change of the trip list, so the last trip looked up is remembered and the same
// one is not queried twice. A missing field counts as trip 0. While the romaneio tab is visible it
// leaves without recording the trip, so the trip is looked up on a later scroll once that tab is
// hidden.
void TF_eDoc::Q_ViagemAfterScroll(platform::db::Dataset& DataSet)
{
    const auto* campo = DataSet.FindField("ID_CTE_VIAGEM");
    const int viagem = campo ? campo->AsInteger() : 0;
    if (TabSheetRomaneio->TabVisible || viagem == v_sequencial_viagem_selecionada)
        return;
    v_sequencial_viagem_selecionada = viagem;
    verificarMDFeViagem(0, viagem);
}

// Asks first with a query that returns only ids; the list itself is replaced only when that finds
// something. Q_ViagemAfterScroll passes 0 as the romaneio, leaving the trip to decide.
void TF_eDoc::verificarMDFeViagem(int Romaneio, int Viagem)
{
    Q_VerificaFatVia_MDFe.Close();
    Q_VerificaFatVia_MDFe.ParamByName("sequencial_romaneio").SetValue(Variant(Romaneio));
    Q_VerificaFatVia_MDFe.ParamByName("id_cte_viagem").SetValue(Variant(Viagem));
    Q_VerificaFatVia_MDFe.Open();
    if (!Q_VerificaFatVia_MDFe.IsEmpty())
        habilitaEdocViagem(Romaneio, Viagem);
}

void TF_eDoc::habilitaEdocViagem(int Romaneio, int Viagem)
{
    Q_MDFe.Close();
    // From here on Q_MDFe carries the romaneio and trip statement instead of the key 16 one, so
    // later Close and Open pairs, such as those in atualizarAbaMDFe and marcarSelecaoMDFe, rerun
    // this statement. The text has to be assigned before the parameters, which belong to it.
    Q_MDFe.SQL().Assign(Q_MDFeRomaneioViagem.SQL());
    Q_MDFe.ParamByName("sequencial_romaneio").SetValue(Variant(Romaneio));
    Q_MDFe.ParamByName("id_cte_viagem").SetValue(Variant(Viagem));
    Q_MDFe.Open();
    if (Q_MDFe.IsEmpty())
        return;
    TabSheetMDFe->TabVisible = true;
    LigaBotoesMDFe();
}

// The tab change onto the MDF-e tab: its buttons and the manager of its emitter.
void TF_eDoc::atualizarAbaMDFe()
{
    Q_MDFe.Close();
    Q_MDFe.Open();
    btnInserirCondutor->Visible = false;
    // These buttons are shared with the other pages, so their visibility has to be set on each
    // change to this tab rather than once at creation.
    for (Control* c : std::initializer_list<Control*>{btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview,
                                                      btnInutiliza, btnCertificados})
        c->Visible = false;
    btnEncerra->Visible = true;
    btnExportaXML->Visible = true;
    posicionaLegendaImpressao("DAMDFE", 350);
    // With no row there is no emitter CNPJ to choose the parameters by, so neither the parameters
    // nor the manager are asked for.
    if (Q_MDFe.IsEmpty())
        return;
    setarParametrosEDoc(Q_MDFe.FieldByName("EMITENTE_CNPJ").AsString());
    carregarMotivosContingencia(Q_Parametros.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString());
    // Has to come before the status query: this refills the combo and puts it on Normal, and the
    // status answer then moves it to the mode the manager reports. In the other order the reported
    // mode would be overwritten.
    carregarModosEmissaoMDFe();
    consultarStatusServicoMDFe();
}

// The test that the wrapped buttons make at each click; both conditions are needed, as the page
// must be the active one and also be shown.
bool TF_eDoc::abaMDFeAtiva()
{
    return TabSheetMDFe->TabVisible && PageControl1->ActivePage() == TabSheetMDFe;
}

// The order of the items is a rule: index 0 is normal and index 1 contingency for
// retornaFormaEmissaoMDFe and exibirStatusServicoMDFe. Tag is left alone here; it is set when a
// status answer or a confirmed change arrives.
void TF_eDoc::carregarModosEmissaoMDFe()
{
    comboModo->Items = {"Normal", "Contingência"};
    comboModo->SetItemIndex(0);
    GroupBoxMotivoContingencia->Visible = false;
}

// Only index 1 gives code 2; any other index, including no choice at all, counts as normal. The
// code is what the database stores, and the description goes to the reading of the manager's
// answers.
TFormaEmissao TF_eDoc::retornaFormaEmissaoMDFe()
{
    return comboModo->ItemIndex() == 1 ? TFormaEmissao{2, "CONTINGENCIA"} : TFormaEmissao{1, "NORMAL"};
}

// Both statements Q_MDFe can carry start with kColunasMDFe, so the two fields are there whichever
// one was opened.
void TF_eDoc::Q_MDFeAfterOpen(platform::db::Dataset& DataSet)
{
    DataSet.FieldByName("TOTAL_VALOR_MERCADORIA_TRANSP").DisplayFormat = "#,0.00";
    DataSet.FieldByName("TOTAL_QUANTIDADE_DOC").DisplayFormat = "#,0";
}

// Opens the console on the rows already queued under key 16; an empty queue ends with a warning
// and the window is not shown. The emitter's parameters, the modes and the button bindings come
// before ShowModal, because that call returns only when the console is closed.
void TF_eDoc::gerenciarMDFe()
{
    MostraPagina(TabSheetMDFe);
    Panel4->Visible = true;
    for (Control* c : std::initializer_list<Control*>{btnEncerra, btnPreview, btnExportaXML})
        c->Visible = true;
    for (Control* c : std::initializer_list<Control*>{btnInserirCondutor, btnComprovante, btnInutiliza, btnDocumentos,
                                                      btnTermoCompromisso, btnCertificados})
        c->Visible = false;
    LblDanfeDacte->Caption = "DAMDFE";
    LblDanfeDacte->Left = 350;
    btnPreview->Left = 351;
    btnImprime->Left = 429;
    Q_MDFe.Close();
    Q_MDFe.Open();
    if (Q_MDFe.IsEmpty()) {
        MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", MsgDlgType::Warning, mbOK);
        return;
    }
    // The first row's emitter sets the parameters for the whole console session.
    setarParametrosEDoc(Q_MDFe.FieldByName("EMITENTE_CNPJ").AsString());
    VerificaVencimentoCertificado("mdfe");
    carregarMotivosContingencia(Q_Parametros.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString());
    carregarModosEmissaoMDFe();
    LigaBotoesMDFe();
    ShowModal();
}

// Runs Acao with the buttons disabled. They are enabled again by a destructor, so this happens on
// a normal return and also when Acao throws, in which case the exception goes on to the caller.
void TF_eDoc::SemBotoesMDFe(const std::function<void()>& Acao)
{
    habilitarBotoes(false, false);
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    Acao();
}

// The console's shared buttons do the MDF-e work while the MDF-e tab is showing, each over the
// handler the other pages gave it; bound once, after the console is built.
void TF_eDoc::LigaBotoesMDFe()
{
    // Without this flag each call would wrap the previous wrapper in another layer, and this
    // method is reached both from gerenciarMDFe and from each trip that has MDF-e.
    if (botoesMDFeLigados_)
        return;
    botoesMDFeLigados_ = true;
    // The earlier handler is copied into the new one before being replaced, so other tabs keep
    // their behaviour. Anything assigned to the event after this point would discard the wrapper
    // and the MDF-e action with it.
    const auto liga = [this](NotifyEvent& Evento, std::function<void(Component*)> Acao) {
        Evento = [this, anterior = Evento, acao = std::move(Acao)](Component* s) {
            if (abaMDFeAtiva())
                acao(s);
            else if (anterior)
                anterior(s);
        };
    };
    liga(btnEncerra->OnClick, [this](Component* s) { btnEncerraClick(s); });
    liga(b_SelecionarTodos->OnClick, [this](Component*) { marcarSelecaoMDFe(1); });
    liga(b_DesmarcarTodos->OnClick, [this](Component*) { marcarSelecaoMDFe(0); });
    liga(b_InverterSelecao->OnClick, [this](Component*) { inverterSelecaoMDFe(); });
    liga(comboModo->OnChange, [this](Component*) {
        // By the time OnChange runs the combo already shows the new item, so a refusal must put
        // back the index kept in Tag. An accepted change updates Tag first and then asks the
        // manager for the mode.
        if (MessageDlg("Deseja realmente mudar o Modo de Transmissão?", MsgDlgType::Confirmation, mbYesNo) != mrYes) {
            comboModo->SetItemIndex(comboModo->Tag);
            return;
        }
        comboModo->Tag = comboModo->ItemIndex();
        alterarModoFacade();
    });
    btnObservacaoMDFe->OnClick = [this](Component* s) { btnObservacaoMDFeClick(s); };
    btnInserirCondutor->OnClick = [this](Component* s) { btnInserirCondutorClick(s); };
}

// Rebuilds the selection from the ticks at each call; key 1 is cleared first so that rows of an
// earlier selection do not remain. The returned reference is the shared Q_MDFeSelecionado, so a
// later call changes what an earlier caller holds.
Query& TF_eDoc::selecionarMDFe()
{
    U_TALVO::LimpaClausulaIn(1);
    InsereMarcados(Q_MDFe, "ID_MDFE");
    Q_MDFeSelecionado.Close();
    Q_MDFeSelecionado.Open();
    return Q_MDFeSelecionado;
}

// Reopening ticks every row; the rows the grid shows then take the value.
void TF_eDoc::marcarSelecaoMDFe(int Valor)
{
    // The numbers are gathered before Close because they stand for the rows visible under the
    // current filter. With 5 rows loaded and 3 showing, the list holds 3 numbers and only those
    // rows are edited below.
    std::vector<Variant> numeros;
    for (Q_MDFe.First(); !Q_MDFe.Eof(); Q_MDFe.Next())
        numeros.push_back(Q_MDFe.FieldByName("NUMERO_MDFE").AsVariant());
    const std::string filtro = Q_MDFe.Filter();
    const bool filtrado = Q_MDFe.Filtered();
    Q_MDFe.Close();
    Q_MDFe.Open();
    // Keeps the grid from following each Locate and Post; the matching EnableControls comes after
    // the filter and the first row are restored.
    Q_MDFe.DisableControls();
    for (const Variant& numero : numeros)
        if (Q_MDFe.Locate("NUMERO_MDFE", numero)) {
            Q_MDFe.Edit();
            Q_MDFe.FieldByName("SEL").SetValue(Variant(Valor));
            Q_MDFe.Post();
        }
    Q_MDFe.SetFilter(filtro);
    Q_MDFe.SetFiltered(filtrado);
    Q_MDFe.First();
    Q_MDFe.EnableControls();
}

void TF_eDoc::inverterSelecaoMDFe()
{
    Q_MDFe.DisableControls();
    for (Q_MDFe.First(); !Q_MDFe.Eof(); Q_MDFe.Next()) {
        Q_MDFe.Edit();
        // Any value other than 1 becomes 1, so a row never keeps a third state.
        Q_MDFe.FieldByName("SEL").SetValue(Variant(Q_MDFe.FieldByName("SEL").AsInteger() == 1 ? 0 : 1));
        Q_MDFe.Post();
    }
    Q_MDFe.First();
    Q_MDFe.EnableControls();
}

// Passes only a selection that has rows and whose rows are all in state D. It stops at the first
// other row and, on success, leaves the cursor past the last one, so a caller must position it
// again before reading.
bool TF_eDoc::validarObservacaoMDFe(Query& Selecao)
{
    if (Selecao.IsEmpty()) {
        MessageDlg("Selecione um mdfe para prosseguir!", MsgDlgType::Warning, mbOK);
        return false;
    }
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        if (Selecao.FieldByName("SITUACAO_MDFE").AsString() != "D") {
            MessageDlg("Somente é permitido alterar observações de MDFe em digitaçao!", MsgDlgType::Warning, mbOK);
            return false;
        }
    return true;
}

// The complementary information of the first MDF-e selected, in the observations dialog.
void TF_eDoc::btnObservacaoMDFeClick(Component*)
{
    if (!validarObservacaoMDFe(selecionarMDFe()))
        return;
    // The check has walked the first selection to its end, so it is built again and placed on its
    // first row before the id is read.
    Query& selecao = selecionarMDFe();
    selecao.First();
    mostrarObservacoes(Variant(0), Variant(0), selecao.FieldByName("ID_MDFE").AsVariant());
}

// The billing console's "e&Doc" of its MDF-e tab opens the console on the manifests' MDF-e.
namespace {

// Its value is not used; the initialiser runs while the program starts and installs the function
// that the billing console calls. gerenciarMDFe returns after the modal window closes, or at once
// for an empty list, and only then does the Owned holder leave scope.
const bool kGanchoMDFe = [] {
    GerenciarMDFeEDoc = [](Component* AOwner) {
        F_eDoc = Create<TF_eDoc>(AOwner);
        const Owned<TF_eDoc> console(F_eDoc.get());
        console->gerenciarMDFe();
    };
    return true;
}();

}
