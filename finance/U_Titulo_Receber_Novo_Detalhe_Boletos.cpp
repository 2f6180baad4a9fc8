// The record form's "Boleto" tab: the title's stored slips and when a new, complementary or
// substitute slip may be made.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/U_Notify.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Shown as a message by the single-title buttons but thrown by the batch check, where it ends the
// run.
constexpr const char* kPossuiHistorico =
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!";
constexpr const char* kValorModificado = "Operação não permitida porque o valor original do título já foi modificado. "
                                         "Por favor utilize a opção Substituir ou Complementar!";
constexpr const char* kNaoGerado = "ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?";
constexpr const char* kSemBoleto = "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!";

void Informa(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Information, mbOK);
}

// Null counts as 0, so a missing flag reads as off and a missing account or amount as none.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

}

// Binds the current title on each opening, so callers only close and reopen the query and never
// set the parameter themselves.
void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoBeforeOpen(Dataset&)
{
    qryTituloReceberBoleto.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_BOLETO").DisplayFormat = ",0.00";
}

// Prepares the tab's queries and creates its controls. It must run before the other slip methods
// and only once: AddStrings appends, so a second call would put each statement into its query
// twice.
void TF_Titulo_Receber_Novo_Detalhe::CriaAbaBoleto()
{
    // Two slips stored in the same second: the later one comes first.
    qryTituloReceberBoleto.SQL().AddStrings(
        {"SELECT ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO, USUARIO_CRIACAO,",
         "       DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA,",
         "       CASE WHEN ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END DESCRICAO_ORIGEM",
         "  FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         " ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC"});
    qryTituloReceberBoleto.BeforeOpen = [this](Dataset& d) { qryTituloReceberBoletoBeforeOpen(d); };
    qryTituloReceberBoleto.AfterOpen = [this](Dataset& d) { qryTituloReceberBoletoAfterOpen(d); };
    // A row here means the title has a stored slip and also an instruction that changed its value.
    // Without a slip the EXISTS finds nothing, so a value change does not hold back the first one.
    Q_InstrucaoValor.SQL().AddStrings(
        {"SELECT IT.SEQUENCIAL_INSTRUCAO_RECEBER FROM TALVO_FIN.INSTRUCAO_TITULO IT",
         "  JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
         " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO AND IC.CAMPO_MODIFICACAO = 'V'",
         "   AND IC.TIPO_COMPLEMENTO = 'N' AND IC.ATUALIZA_TITULO = 1",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_RECEBER_BOLETO B WHERE B.SEQUENCIAL_TITULO_RECEBER = :TITULO)"});
    // A row here means the title was itself created by such a conversion, which ConfereComplemento
    // uses to refuse making another slip of this kind from it.
    Q_VerficaConversao.SQL().AddStrings({"SELECT SEQUENCIAL_ITEM_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER",
                                         " WHERE SEQUENCIAL_TITULO_DESTINO = :TITULO AND ORIGEM = 'B'"});
    // Selecting from DUAL gives exactly one row, so the answer can be read without an empty check
    // once the query is open.
    Q_RetiradaBanco.SQL().AddStrings(
        {"SELECT TALVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:TITULO) POSSUI_RETIRADA_BANCO FROM DUAL"});
    Q_SolicitaPlugBoleto.SQL().AddStrings({"SELECT /*PRG #4050*/ ID_INTEGRACAO_PLUGBOLETO FROM TALVO_FIN.TITULO_RECEBER",
                                           " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    Q_SolicitaPlugBoleto.BeforeOpen = [this](Dataset& d) { Q_SolicitaPlugBoletoBeforeOpen(d); };

    Panel_Boleto = new Panel(this, "Panel_Boleto", TS_Boleto);
    Panel_Boleto->Align = AlignMode::Top;
    Panel_Boleto->Height = 30;
    // Each entry holds the address of the member pointer, so the loop both creates the button and
    // stores it in the form.
    const std::pair<SpeedButton**, std::pair<const char*, const char*>> botoes[] = {
        {&btnVisualizaBoleto, {"btnVisualizaBoleto", "Visualiza"}},
        {&btnEnviaBoleto, {"btnEnviaBoleto", "Envia"}},
        {&btnNovoBoleto, {"btnNovoBoleto", "Atualizar"}},
        {&btnComplementar, {"btnComplementar", "Complementar"}},
        {&btnSubstituirBoleto, {"btnSubstituirBoleto", "Substituir"}},
    };
    int esquerda = 4;
    for (const auto& [botao, nome] : botoes) {
        *botao = new SpeedButton(this, nome.first, Panel_Boleto);
        (*botao)->Caption = nome.second;
        (*botao)->Left = esquerda;
        (*botao)->Top = 3;
        (*botao)->Width = 90;
        (*botao)->Height = 24;
        // 90 wide plus a gap of 4: the buttons start at 4, 98, 192, 286 and 380.
        esquerda += 94;
    }
    btnVisualizaBoleto->OnClick = [this](Component* s) { btnVisualizaBoletoClick(s); };
    btnEnviaBoleto->OnClick = [this](Component* s) { btnEnviaClick(s); };
    btnNovoBoleto->OnClick = [this](Component* s) { btnNovoBoletoClick(s); };
    btnComplementar->OnClick = [this](Component* s) { btnComplementarClick(s); };
    btnSubstituirBoleto->OnClick = [this](Component* s) { btnSubstituirBoletoClick(s); };
    DBGrid_Boleto = new DBGrid(this, "DBGrid_Boleto", TS_Boleto);
    // The panel takes the top 30 and the grid fills what is left of the tab.
    DBGrid_Boleto->Align = AlignMode::Client;
    DBGrid_Boleto->SetDataSource(&DS_TituloReceberBoleto);
    DBGrid_Boleto->Columns = {{"DESCRICAO_ORIGEM", "Origem", 90},
                              {"DATA_CRIACAO", "Criação", 120},
                              {"USUARIO_CRIACAO", "Usuário", 90},
                              {"VALOR_BOLETO", "Valor Boleto", 90},
                              {"JUSTIFICATIVA", "Justificativa", 300}};
    DBGrid_Boleto->ReadOnly = true;
}

// Closing first forces a new read, which picks up slips just stored and binds the title that is
// current now.
void TF_Titulo_Receber_Novo_Detalhe::AbreBoletos()
{
    qryTituloReceberBoleto.Close();
    qryTituloReceberBoleto.Open();
}

// Once the title has an authorisation code, its slips may still be viewed and sent but no new one
// made. Call it after HabilitaBotoesBoleto, which sets all five buttons and would undo the lock.
void TF_Titulo_Receber_Novo_Detalhe::BloqueiaBoletoAutorizado()
{
    if (Titulo().FieldByName("SUPPLIER_CODIGO_AUTORIZACAO").IsNull())
        return;
    // The whole panel goes off first and the two allowed buttons come back on afterwards; in the
    // other order they would end up disabled.
    U_TALVO::HabilitaControles(*Panel_Boleto, false);
    btnVisualizaBoleto->Enabled = true;
    btnEnviaBoleto->Enabled = true;
}

// Decides from the title and the billing configuration whether the slip buttons work, and gives
// all five the same answer. The click handlers for viewing, sending and renewing test Enabled
// again, because they can also be reached by a direct call.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaBotoesBoleto()
{
    Query& q = Titulo();
    const Variant especie = q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant();
    // Both null and empty text mean that no charge type was chosen.
    const bool comEspecie = !especie.IsNull() && !especie.AsString().empty();
    const bool metodoA =
        platform::text::UpperCase(platform::text::VarToStr(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO"))) == "METODO_A";
    // With a charge type, no outgoing invoice and METODO_A, the type itself does not matter.
    // Otherwise it must be "CO" or the title must have origin "F". For example, a non-CO title
    // with an invoice and another origin gets no buttons; without the invoice, under METODO_A, it
    // gets them.
    bool habilita;
    if (comEspecie && q.FieldByName("NOTA_SAIDA").AsString().empty() && metodoA)
        habilita = true;
    else
        habilita = (comEspecie && platform::text::VarToStr(U_TALVO::RetornaCampo(
                                      "TALVO_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "", especie)) == "CO") ||
                   q.FieldByName("ORIGEM").AsString() == "F";
    for (SpeedButton* b : {btnVisualizaBoleto, btnEnviaBoleto, btnNovoBoleto, btnSubstituirBoleto, btnComplementar})
        b->Enabled = habilita;
}

// Looks only at what the form has already loaded: a closed Q_Baixa answers false, so the query
// must be open for the current title before this is asked.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiBaixa() { return Q_Baixa.Active() && !Q_Baixa.IsEmpty(); }

// Asks the database about the current title instead of relying on Q_Baixa, which lets the batch
// use it while moving from row to row.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiHistoricoRecebimento()
{
    // The title's settlement history (Q_Baixa) has rows: a receipt, a linked cheque receipt, an invoice
    // settlement, one waiting for approval, or the title's own closing.
    return Numero(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER T",
                                          " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE",
                                          "   AND (T.DATA_BAIXA IS NOT NULL",
                                          "        OR EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO R",
                                          "                    WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
                                          "        OR EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE R",
                                          "                     JOIN TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L",
                                          "                       ON L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE",
                                          "                    WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
                                          "        OR EXISTS (SELECT 1 FROM TALVO_FIN.RECEBIMENTO_FATURA R",
                                          "                    WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
                                          "        OR EXISTS (SELECT 1 FROM TALVO_GER.RECEBIMENTO_FATURA_WF R",
                                          "                    WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
                                          "                      AND R.SITUACAO = 'P'))"},
                                         {{"CHAVE", Titulo().FieldByName("CHAVE").AsVariant()}})) > 0;
}

// Returns normally when the slip may go ahead and otherwise leaves by an exception or Abort, so
// callers need no result to test. A title without a linked invoice passes; a linked one must have
// situation "A".
void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double p_sequencial_titulo_receber)
{
    Query nota(nullptr, "Q_SituacaoNota", "Data_Base");
    nota.SQL().AddStrings({"SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT",
                           "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA",
                           "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
                           " WHERE RT.SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    nota.ParamByName("TITULO").SetAsFloat(p_sequencial_titulo_receber);
    nota.Open();
    if (nota.IsEmpty() || nota.FieldByName("SITUACAO").AsString() == "A")
        return;
    const std::string mensagem = "Só é possível visualizar o boleto se a Nota Fiscal " +
                                 nota.FieldByName("NUMERO_DOCUMENTO").AsString() + " estiver Autorizada!";
    // In a batch the refusal is thrown with its text, so that ConfereTituloLote can record it and
    // no message box interrupts the run.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw std::runtime_error(mensagem);
    MessageDlg(mensagem + " Por favor, verifique!", MsgDlgType::Error, mbOK);
    // Stops the calling handler as well, once the user has read the message.
    Abort();
}

// Reloads the slips and offers to make one when there is none. The answer is false even if the
// user accepts and a slip is created, so viewing or sending does not carry on by itself and has to
// be clicked again.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiBoleto()
{
    AbreBoletos();
    if (!qryTituloReceberBoleto.IsEmpty())
        return true;
    // A direct call, not a real click: the handler still applies its own Enabled test and all its
    // other checks.
    if (MessageDlg(kNaoGerado, MsgDlgType::Warning, mbYesNo) == mrYes)
        btnNovoBoletoClick(btnNovoBoleto);
    return false;
}

// The newest slip is what is opened or sent: an empty or foreign file is refused.
bool TF_Titulo_Receber_Novo_Detalhe::BoletoArmazenadoValido()
{
    // The query sorts the newest slip first, so the first row is the one wanted, whatever row the
    // grid had selected. The cursor stays there, and btnEnviaClick then reads the file name and
    // content from the same row.
    qryTituloReceberBoleto.First();
    // Searching backwards from position 0 tests the start of the content only; empty content fails
    // too.
    if (qryTituloReceberBoleto.FieldByName("BOLETO_IMPRESSO").AsString().rfind("%PDF", 0) == 0)
        return true;
    MessageDlg("O boleto armazenado está vazio ou não é um PDF! Por favor, gere o boleto novamente.", MsgDlgType::Error,
               mbOK);
    return false;
}

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick(Component*)
{
    // Cleared before PossuiBoleto, which may call btnNovoBoletoClick: with the flag still set,
    // that would start the batch instead of the dialog for this title. It also makes
    // VerificaSituacaoNota show its message instead of throwing.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (!btnVisualizaBoleto->Enabled || !PossuiBoleto())
        return;
    const double chave = Titulo().FieldByName("CHAVE").AsFloat();
    VerificaSituacaoNota(chave);
    if (!BoletoArmazenadoValido())
        return;
    // The owner releases the print engine when the handler ends, also if printing throws.
    const Owned<TF_eDocImpressaoBoleto> motor(Create<TF_eDocImpressaoBoleto>(this));
    motor->ImpressaoBoletoPelaTelaTituloReceber = false;
    motor->Empresa = Titulo().FieldByName("CODIGO_EMPRESA").AsFloat();
    motor->ImprimeBoletoGerado(chave, true);
}

// Accepts a plain file name only, since the caller appends it to the temporary folder. Outer
// blanks are trimmed, so " 123.pdf " becomes "123.pdf". An empty name, a path separator or ".."
// anywhere throws, which also refuses a name such as "a..pdf".
std::string U_Titulo_Receber_Novo_Detalhe::NomeArquivoBoleto(const std::string& NomeArquivo)
{
    const std::string nome = platform::text::Trim(NomeArquivo);
    if (nome.empty() || nome == "." || nome.find("..") != std::string::npos ||
        nome.find_first_of("/\\") != std::string::npos)
        throw std::runtime_error("Nome de arquivo de boleto inválido: \"" + nome + "\"");
    return nome;
}

// Sends the newest slip through the notification form: the stored file is written to the temporary
// folder, the title's data becomes text markers, and the form opens with the file attached for the
// user to finish.
void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick(Component*)
{
    if (!btnEnviaBoleto->Enabled || !PossuiBoleto())
        return;
    if (MessageDlg("Deseja Gerar Notificação para o Título Selecionado?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    if (!BoletoArmazenadoValido())
        return;
    // Reads the row that BoletoArmazenadoValido has just positioned on, so this must stay after
    // that check.
    const std::string nome =
        U_Titulo_Receber_Novo_Detalhe::NomeArquivoBoleto(qryTituloReceberBoleto.FieldByName("NOME_ARQUIVO").AsString());
    const std::string caminho = U_TALVO::PastaTemporaria() + nome;
    // The file must exist before the attachment is described below, because its size is taken from
    // the path.
    platform::os::WriteBinaryFile(caminho, qryTituloReceberBoleto.FieldByName("BOLETO_IMPRESSO").AsString());
    Query& q = Titulo();
    U_Notify::TEntidade entidade;
    entidade.idEntidade = Variant(q.FieldByName("ID_ENTIDADE").AsString());
    auto campo = [&q](const char* coluna) { return q.FieldByName(coluna).AsVariant(); };
    // Markers that a single title gives no value for, such as lists of overdue titles or
    // remittance data, are entered with empty text. A missing due date also becomes empty text
    // instead of a formatted null.
    const std::pair<const char*, Variant> marcas[] = {
        {"<EMPRESA_CNPJ>", campo("EMPRESA_CNPJ")},
        {"<EMPRESA_RAZAO_SOCIAL>", campo("EMPRESA_RAZAO_SOCIAL")},
        {"<EMPRESA_ENDERECO>", campo("EMPRESA_ENDERECO")},
        {"<EMPRESA_CEP>", campo("EMPRESA_CEP")},
        {"<EMPRESA_UF>", campo("EMPRESA_UF")},
        {"<EMPRESA_CIDADE>", campo("EMPRESA_CIDADE")},
        {"<LISTA_ANEXO>", Variant(nome)},
        {"<CLIENTE_CNPJ>", campo("CLIENTE_CNPJ")},
        {"<CLIENTE_RAZAO_SOCIAL>", campo("RAZAO_SOCIAL_CLIENTE")},
        {"<CLIENTE_LISTA_ATRASADOS>", Variant("")},
        {"<CLIENTE_TOTAL_ATRASADOS>", Variant("")},
        {"<CLIENTE_LISTA_VENCER>", Variant("")},
        {"<CLIENTE_TOTAL_VENCER>", Variant("")},
        {"<CLIENTE_LISTA_ABERTOS>", Variant("")},
        {"<CLIENTE_TOTAL_ABERTOS>", Variant("")},
        {"<CLIENTE_LIMITE_CREDITO>", Variant("")},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", Variant("")},
        {"<DATA_REMESSA>", Variant("")},
        {"<CONTA_REMESSA>", Variant("")},
        {"<AGENCIA_REMESSA>", Variant("")},
        {"<CLIENTE_TITULOS_VENCIMENTO_DIA>", Variant("")},
        {"<RAZAO_SOCIAL_REPRESENTANTE>", campo("RAZAO_SOCIAL_REPRESENTANTE")},
        {"<TITULO_NUMERO_NOTA>", campo("NOTA_SAIDA")},
        {"<TITULO_DATA_VENCIMENTO>", Variant(q.FieldByName("DATA_VENCIMENTO").IsNull()
                                                 ? std::string()
                                                 : platform::text::FormatDateTime(
                                                       "dd/mm/yyyy", q.FieldByName("DATA_VENCIMENTO").AsDateTime()))},
    };
    for (const auto& [marca, valor] : marcas)
        entidade.adicionarTag(Variant(marca), valor);
    // A list with one entity, keyed by its id; the markers are complete before it goes in.
    const U_Notify::TListaEntidades lista{{entidade.idEntidade.AsString(), entidade}};
    const Owned<TF_Notify> notificacao(Create<TF_Notify>(this));
    notificacao->gerenciarNotificacoes(1, "TALVO_VEN.ENTIDADE", lista, q.FieldByName("CODIGO_EMPRESA").AsFloat(), true);
    U_Notify::TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    anexo.tamanhoArquivo = U_Notify::getTamanhoArquivoFormatado(caminho);
    notificacao->adicionarAnexo(anexo, 0);
    // The standard subject and message are used only when a parameter row exists and its flag is
    // 1; otherwise the form keeps its own text.
    if (!Q_Parametro.IsEmpty() && Numero(Q_Parametro.FieldByName("ENVIAR_EMAIL_BOLETO").AsVariant()) == 1) {
        const Variant texto = Q_Parametro.FieldByName("ID_AUTO_TEXTO").AsVariant();
        auto autoTexto = [&texto](const char* coluna) {
            return U_TALVO::RetornaCampo("TALVO.AUTO_TEXTO", coluna, "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 1", texto)
                .AsString();
        };
        notificacao->edtAssunto->SetText(autoTexto("ASSUNTO"));
        // The standard message is added after the lines already in the form, while the subject
        // above is replaced.
        std::vector<std::string> linhas = notificacao->meMensagens->Lines();
        linhas.push_back(autoTexto("MENSAGEM"));
        notificacao->meMensagens->SetLines(linhas);
    }
    notificacao->ShowModal();
}

// Makes a new slip for the current title, or for the marked titles when the batch flag is set. The
// single path goes through invoice, settlement, changed value and account approval in turn, and
// stops at the first that fails.
void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick(Component*)
{
    Query& q = Titulo();
    // Pending changes are stored first, so that the slip is made from saved data, and the title
    // then goes back to editing. This happens even if the button turns out to be disabled.
    if (q.State() == DatasetState::Edit || q.State() == DatasetState::Insert) {
        Grava();
        q.Edit();
    }
    if (!btnNovoBoleto->Enabled)
        return;
    // The batch branches off before the checks below, because it records refusals per title
    // instead of showing messages.
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        GeraBoletosLote();
        return;
    }
    const double chave = q.FieldByName("CHAVE").AsFloat();
    VerificaSituacaoNota(chave);
    if (PossuiBaixa()) {
        Informa(kPossuiHistorico);
        return;
    }
    // A parameter change needs a fresh opening; otherwise the rows would still belong to the title
    // asked about before.
    Q_InstrucaoValor.Close();
    Q_InstrucaoValor.ParamByName("TITULO").SetAsFloat(chave);
    Q_InstrucaoValor.Open();
    if (!Q_InstrucaoValor.IsEmpty()) {
        Informa(kValorModificado);
        return;
    }
    // The correspondent account, when filled in, takes the place of the title's own. With own
    // account 10 and correspondent 25, approval is checked for 25; with a null correspondent, for
    // 10.
    const Variant correspondente = q.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant();
    const double conta = Numero(correspondente.IsNull() ? q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant()
                                                        : correspondente);
    if (!U_TALVO::BoletoHomologado(q.FieldByName("NUMERO_CONTA").AsString(), true, conta,
                                              Numero(q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant())))
        return;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this));
    dialogo->setSequencialTitulo(chave);
    dialogo->habilitaOpcaoValorDocumento(Numero(Q_ParametrosVenda.FieldByName("DESCONTO_ABATIMENTO_BOLETO").AsVariant()) == 1);
    dialogo->ShowModal();
    // Closing the dialog without making a slip leaves the list as it is.
    if (dialogo->getNovoBoletoGerado())
        AbreBoletos();
}

// Opens the complementary form with origin "C", or "S" for a substitute. False means the form was
// not opened; true means it was shown, not that a title was created. ConfereComplemento must run
// first, since it opens Q_RetiradaBanco for this title.
bool TF_Titulo_Receber_Novo_Detalhe::BoletoComplementar(const char* Origem)
{
    // Two conditions: the withdrawal from the bank is confirmed, and the updated value in the list
    // is still above 0.
    if (Numero(Q_RetiradaBanco.FieldByName("POSSUI_RETIRADA_BANCO").AsVariant()) != 1 ||
        Numero(Lista.Q_Titulo_Receber.FieldByName("VALOR_ATUALIZADO").AsVariant()) <= 0)
        return false;
    // Brings the title up to date after the form has closed: the open value is calculated again in
    // the database, then FormShow runs again.
    auto atualiza = [this] {
        Query& q = Titulo();
        // Only a browsing dataset is switched to editing, so an edit or insert already under way
        // is left as it is.
        if (q.State() == DatasetState::Browse)
            q.Edit();
        q.FieldByName("VALOR_ABERTO")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.TITULO_RECEBER",
                                            "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER)",
                                            "SEQUENCIAL_TITULO_RECEBER", "", q.FieldByName("CHAVE").AsVariant()));
        FormShow(this);
    };
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> complementar(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this));
    // The origin must be set before the form is shown, as its default is "C".
    complementar->v_origem_processo = Origem;
    if (std::string(Origem) == "S")
        complementar->Caption = "Título a Receber Detalhe - Boleto Substituto";
    // Only the substitute refreshes the title when its form fails.
    try {
        complementar->ShowModal();
    } catch (...) {
        if (std::string(Origem) == "S")
            atualiza();
        throw;
    }
    atualiza();
    return true;
}

// The slip exists, the invoice is authorised and the title was not itself born of such a slip.
bool TF_Titulo_Receber_Novo_Detalhe::ConfereComplemento(const std::string& Tipo)
{
    // Reloaded here so that the decision rests on the slips stored now, not on what the grid last
    // showed.
    AbreBoletos();
    if (qryTituloReceberBoleto.IsEmpty()) {
        Informa(kSemBoleto);
        return false;
    }
    const double chave = Titulo().FieldByName("CHAVE").AsFloat();
    VerificaSituacaoNota(chave);
    // This refusal ends in Abort, while a missing slip returns false, so a caller's code after a
    // false result does not run here.
    Q_VerficaConversao.Close();
    Q_VerficaConversao.ParamByName("TITULO").SetAsFloat(chave);
    Q_VerficaConversao.Open();
    if (!Q_VerficaConversao.IsEmpty()) {
        MessageDlg("Não é permitido gerar um Boleto " + Tipo +
                       " de um Título que foi originado de um Boleto Substituto ou Complementar! ",
                   MsgDlgType::Error, mbOK);
        Abort();
    }
    // Left open on purpose: BoletoComplementar reads the result, and btnSubstituirBoletoClick
    // reads it again to choose its message.
    Q_RetiradaBanco.Close();
    Q_RetiradaBanco.ParamByName("TITULO").SetAsFloat(chave);
    Q_RetiradaBanco.Open();
    return true;
}

// Used only in the refusal messages, to tell the user which instruction the title lacks.
std::string TF_Titulo_Receber_Novo_Detalhe::InstrucaoRetirada()
{
    return Q_ParametrosVenda.FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO").AsString();
}

// The counterpart of btnSubstituirBoletoClick: this one needs settlement history and that one
// refuses it, so the state of Q_Baixa leaves just one of the two open for a title.
void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick(Component*)
{
    if (!ConfereComplemento("Complementar"))
        return;
    if (!PossuiBaixa()) {
        Informa("Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a "
                "opção Substituir!");
        return;
    }
    // One message covers both reasons for a false result, a missing withdrawal and a value no
    // longer above 0.
    if (!BoletoComplementar("C"))
        Informa("Operação não permitida! O título não possui a instrução (" + InstrucaoRetirada() +
                ") de retirada do banco, ou já está baixado. Por favor verifique!");
}

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick(Component*)
{
    if (!ConfereComplemento("Substituto"))
        return;
    if (PossuiBaixa()) {
        Informa(kPossuiHistorico);
        return;
    }
    if (BoletoComplementar("S"))
        return;
    // Separates the two reasons for the false result. An answer of 1 means the withdrawal exists,
    // so the updated value was 0 or less and the title counts as settled; 0 or null means the
    // instruction is missing.
    if (Numero(Q_RetiradaBanco.FieldByName("POSSUI_RETIRADA_BANCO").AsVariant()) != 0)
        Informa("Operação não permitida porque o título já foi baixado. Por favor verifique!");
    else
        Informa("Operação não permitida! O título não possui a instrução (" + InstrucaoRetirada() +
                ") de retirada do banco. Por favor verifique!");
}

// What keeps a marked title of the batch from its slip, each recorded as an inconsistency; true
// when there is none. Receipts and a changed value end the whole run.
bool TF_Titulo_Receber_Novo_Detalhe::ConfereTituloLote()
{
    Query& q = Titulo();
    const double chave = q.FieldByName("CHAVE").AsFloat();
    bool falhou = false;
    // Records the reason and marks the title as failed without leaving the method, so later checks
    // can add further reasons.
    auto registra = [&](const std::string& Mensagem) {
        Lista.InsereInconsistencia(Mensagem, chave);
        falhou = true;
    };
    // The first two refusals skip the invoice, receipt and value checks, but the account is
    // checked in every case. A settled title without an account therefore gets two
    // inconsistencies.
    if (q.FieldByName("TIPO_COBRANCA").AsString() != "CO") {
        registra("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
    } else if (!q.FieldByName("DATA_BAIXA").IsNull()) {
        registra("Não é permitido gerar boleto de títulos liquidados!");
    } else {
        // Only the invoice refusal is caught here and turned into an inconsistency. This works
        // because the batch flag makes VerificaSituacaoNota throw a runtime_error.
        try {
            VerificaSituacaoNota(chave);
        } catch (const std::runtime_error& e) {
            registra(e.what());
        }
        // Thrown outside the inner try, and GeraBoletosLote calls this method outside its own, so
        // the error leaves the loop and the remaining titles are not handled.
        if (PossuiHistoricoRecebimento())
            throw std::runtime_error(kPossuiHistorico);
        Q_InstrucaoValor.Close();
        Q_InstrucaoValor.ParamByName("TITULO").SetAsFloat(chave);
        Q_InstrucaoValor.Open();
        if (!Q_InstrucaoValor.IsEmpty())
            throw std::runtime_error(kValorModificado);
    }
    const Variant correspondente = q.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant();
    const double propria = Numero(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    const double conta = correspondente.IsNull() ? propria : Numero(correspondente);
    const double especie = Numero(q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant());
    // The title's own account must be filled in, even when a correspondent account is the one
    // checked for approval.
    if (propria <= 0) {
        vErroHomologacao = false;
        registra("Não foi informado a Conta Corrente no Título a Receber!");
    } else if (!U_TALVO::BoletoHomologado(q.FieldByName("NUMERO_CONTA").AsString(), false, conta, especie)) {
        // Tells a missing approval apart from a missing account, which sets the flag to false.
        vErroHomologacao = true;
        const Variant numero =
            U_TALVO::RetornaCampo("TALVO_FIN.CONTA_CORRENTE", "NUMERO_CONTA", "SEQUENCIAL_CONTA_CORRENTE", "", Variant(propria));
        // The charge type is padded to five digits, so 12 appears as 00012.
        registra("ATENÇÃO: Não está homologada a impressão de boleto para a conta \" " +
                 (numero.IsNull() ? std::string() : numero.AsString()) + " \", espécie de cobrança " +
                 platform::text::FormatFloat("00000", especie) +
                 " e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
    }
    return !falhou;
}

// The new slips of the list's marked titles that have none: the print dialog is shown for the
// first, the others take the choices made there.
void TF_Titulo_Receber_Novo_Detalhe::GeraBoletosLote()
{
    Query& q = Titulo();
    // Keeps bound controls from following the cursor through every row of the loop.
    q.DisableControls();
    // A guard object, so the controls are enabled again on a normal end and also when
    // ConfereTituloLote throws.
    struct Reabilita {
        Query& q;
        ~Reabilita() { q.EnableControls(); }
    } reabilita{q};
    Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this));
    for (q.First(); !q.Eof(); q.Next()) {
        // Skips rows that are not marked and rows that already have a slip; a null in either
        // column counts as 0.
        if (Numero(q.FieldByName("check").AsVariant()) != 1 || Numero(q.FieldByName("QTDE_BOLETOS").AsVariant()) != 0)
            continue;
        const double chave = q.FieldByName("CHAVE").AsFloat();
        // Old entries go before the checks write new ones, so the list shows only what this run
        // found for the title.
        Lista.ApagaInconsistencias(chave);
        if (!ConfereTituloLote())
            continue;
        // From here on an error costs only the current title: it is recorded and the loop moves
        // on.
        try {
            // Empty after an earlier failure, so the next title gets a new dialog.
            if (!dialogo)
                dialogo.reset(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this));
            F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo.get();
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            dialogo->setSequencialTitulo(chave);
            // Once the dialog has been shown, its date, justification and value option are filled
            // from the list form and the button handler is called directly, without showing it
            // again.
            if (vMostrouTelaImpressaoBoleto) {
                dialogo->edtDataBase->SetDate(Lista.ImpressaoBoletoDataBase);
                dialogo->mmJustificativa->SetText(Lista.ImpressaoBoletoJustificativa);
                dialogo->rdgValorDocumento->SetItemIndex(Lista.ImpressaoBoletoValorDocumento);
                // "V" previews the slip; any other value prints it.
                if (Lista.ImprimeVisualiza != "V")
                    dialogo->B_ImprimeClick(dialogo.get());
                else
                    dialogo->B_VisualizaClick(dialogo.get());
            } else {
                // Set before showing, so even if this first dialog fails the following titles run
                // without it.
                vMostrouTelaImpressaoBoleto = true;
                HabilitaDesabilitaComponentes(Lista.BoletosNovos > 0);
                dialogo->ShowModal();
            }
        } catch (const std::exception& e) {
            Lista.InsereInconsistencia(e.what(), chave);
            // Discards the dialog, so nothing half filled in for the failed title carries over to
            // the next.
            dialogo.reset();
        }
    }
}
