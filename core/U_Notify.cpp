/*
 * Turns the choices made on a form into notification rows in the database, with enviado set to 0;
 * no mail is sent here. gerenciarNotificacoes comes first: it sets the process, table and company
 * and fills the sender list and the recipient grid that the other steps read. On sending, the
 * ticked rows become TNotificacoes records, the whole list is validated, unknown addresses are
 * saved, and then notificar fills in the tags and stores each record with its attachments.
 * Attachments live in listaAnexos, while mtAnexos is a display copy tied to it by file name.
 */
#include "core/U_Notify.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"

#include "platform/db/Query.h"
#include "platform/db/engine/Error.h"
#include "platform/os/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <filesystem>
#include <tuple>

namespace U_Notify {

namespace text = platform::text;
namespace ui = platform::ui;
using platform::db::Query;
using platform::db::WithQuery;

namespace {

// Used by the free functions below; the form's own queries name the same database where they are
// declared.
constexpr const char* kBanco = "Data_Base";

void Avisa(const std::string& Mensagem)
{
    ui::MessageDlg(Mensagem, ui::MsgDlgType::Warning, ui::mbOK);
}

// The addresses of a recipient text, split at ";" (the piece after the last one included).
std::vector<std::string> Enderecos(const std::string& Destinatario)
{
    return text::Split(Destinatario, ";");
}

}

// Placeholders are compared as text and with case, while SubstituiVariavelMensagem ignores case.
// So "<a>" and "<A>" are kept as two tags, and the one added first replaces both spellings in the
// message.
bool TEntidade::adicionarTag(const TTag& Tag)
{
    for (auto& existente : ListaTags)
        if (text::VarToStr(existente.variavel) == text::VarToStr(Tag.variavel)) {
            // Overwritten in place, so the tag keeps its position; the order matters because tags
            // are applied one after another.
            existente = Tag;
            return false;
        }
    ListaTags.push_back(Tag);
    return false;
}

bool TEntidade::adicionarTag(const Variant& Variavel, const Variant& Valor)
{
    return adicionarTag(TTag{Variavel, Valor});
}

// Used for saving addresses. Reading them goes through TipoEmailDestinatario, which differs for
// processes other than 1 and 2.
std::string TipoEmailProcesso(double IdProcesso)
{
    if (IdProcesso == 1)
        return "FI";
    if (IdProcesso == 2)
        return "CP";
    return "PE";
}

// Checks the form of one address with simple character rules, without looking up the domain. The
// tests build on each other: the later ones index around the "@" found by the earlier ones.
bool EmailValido(const std::string& Email)
{
    // Working on whole characters rather than UTF-8 bytes makes the length count letters and lets
    // the accented ones be matched singly.
    const std::u32string codigos = U_TALVO::CodigosCaracteres(Email);
    if (codigos.size() <= 7)
        return false;
    const auto arroba = codigos.find(U'@');
    // Exactly one "@" is accepted; the second search starts just after the first hit.
    if (arroba == std::u32string::npos || codigos.find(U'@', arroba + 1) != std::u32string::npos)
        return false;
    if (codigos.find(U'.') == std::u32string::npos)
        return false;
    const char32_t primeiro = codigos.front(), ultimo = codigos.back();
    // Besides refusing these ends, this guarantees that the "@" has a neighbour on both sides,
    // which the next test relies on when it reads arroba - 1 and arroba + 1.
    if (primeiro == U'.' || primeiro == U'@' || ultimo == U'.' || ultimo == U'@')
        return false;
    if (codigos[arroba + 1] == U'.' || codigos[arroba - 1] == U'.')
        return false;
    // Accented letters, separators and symbols that refuse the address wherever they occur. The
    // ";" and "," are among them, so an unsplit list of addresses never passes as one.
    static const std::u32string proibidos =
        U"àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³";
    return codigos.find_first_of(proibidos) == std::u32string::npos;
}

std::string FormataTamanhoArquivo(std::int64_t Tamanho)
{
    const double tamanho = static_cast<double>(Tamanho);
    if (Tamanho >= 1073741825)
        return text::FormatFloat("#.## Gb", tamanho / 1073741824.0);
    if (Tamanho >= 1048577)
        return text::FormatFloat("#.## Mb", tamanho / 1048576.0);
    // Tested before the Kb case, which is simply what remains: 1025 to 1048576.
    if (Tamanho <= 1024)
        return text::FormatFloat("#.## bytes", tamanho);
    return text::FormatFloat("#.## Kb", tamanho / 1024.0);
}

std::int64_t TamanhoArquivoBytes(const std::string& Arquivo)
{
    std::error_code erro;
    // The error_code overload reports a failure through erro instead of throwing, so a missing
    // path or a directory that has no size yields -1 rather than an exception.
    const auto tamanho = std::filesystem::file_size(Arquivo, erro);
    return erro ? -1 : static_cast<std::int64_t>(tamanho);
}

std::string getTamanhoArquivoFormatado(const std::string& Caminho)
{
    return FormataTamanhoArquivo(TamanhoArquivoBytes(Caminho));
}

// Applies the tags in list order to the text produced so far, so a value that itself contains a
// later placeholder is expanded too: with "<A>" set to "<B>" and "<B>" set to "x", the text "<A>"
// ends as "x".
std::string SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const std::string& MensagemOriginal)
{
    std::string mensagem = MensagemOriginal;
    for (const auto& tag : ListaTags)
        mensagem = text::StringReplace(mensagem, text::VarToStr(tag.variavel), text::VarToStr(tag.valor),
                                       text::rfReplaceAll | text::rfIgnoreCase);
    return mensagem;
}

// Stops at the first faulty notification, so the user sees one warning per attempt. It changes
// nothing and must run before anything is stored. An empty list passes.
bool validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        const std::string entidade = text::VarToStr(n.chave) + " - " + text::VarToStr(n.nome) + "!";
        // Null, empty and blank values all count as missing.
        const auto vazio = [](const Variant& v) { return text::Trim(text::VarToStr(v)).empty(); };
        // The order of the tests decides which warning is shown: with both message and subject
        // missing, the message is reported.
        const char* falta = vazio(n.mensagem)       ? "É Necessário Informar uma Mensagem para a Entidade: "
                            : vazio(n.remetente)    ? "É Necessário Informar o Remetente para a Entidade: "
                            : vazio(n.assunto)      ? "É Necessário Informar o Assunto para a Entidade: "
                            : vazio(n.destinatario) ? "É Necessário informar o Email para a Entidade: "
                                                    : nullptr;
        if (!falta) {
            for (const auto& endereco : Enderecos(text::VarToStr(n.destinatario)))
                if (!EmailValido(endereco)) {
                    falta = "Email Inválido para a Entidade: ";
                    break;
                }
        }
        if (falta) {
            Avisa(falta + entidade);
            return false;
        }
    }
    return true;
}

// Saves addresses typed or picked in the grid, so that they can be offered the next time. Each
// address goes in its own database call, so a database error on one does not stop the others.
void GravaEmailsEntidade(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        // A null process counts as 0 and therefore falls under "PE".
        const std::string tipo = TipoEmailProcesso(n.idProcesso.IsNull() ? 0 : n.idProcesso.AsFloat());
        // The added ";" ends the last address; the empty pieces this produces are skipped in the
        // loop. Line breaks are removed afterwards, before the text is split.
        std::string destinatario = text::Trim(text::VarToStr(n.destinatario)) + ";";
        destinatario = text::StringReplace(text::StringReplace(destinatario, "\r", "", text::rfReplaceAll), "\n", "",
                                           text::rfReplaceAll);
        for (const auto& parte : Enderecos(destinatario)) {
            // Must be lower case, because the query compares it with LOWER(E.EMAIL); a capital
            // letter here would never match and the address would be inserted again.
            const std::string email = text::LowerCase(text::Trim(parte));
            if (email.empty())
                continue;
            try {
                WithQuery(kBanco, [&](Query& q) {
                    // The insert and its commit run as one PL/SQL block. NOT EXISTS makes the
                    // insert do nothing when the entity already has the address under the same
                    // type; the same address under another type is still added.
                    q.SQL().Add("BEGIN ");
                    q.SQL().Add("  INSERT INTO TALVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) ");
                    q.SQL().Add("  SELECT TALVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL FROM DUAL ");
                    q.SQL().Add("   WHERE NOT EXISTS (SELECT 1 FROM TALVO_VEN.ENTIDADE_EMAIL E ");
                    q.SQL().Add("                      WHERE E.ID_ENTIDADE = :ID_ENTIDADE ");
                    q.SQL().Add("                        AND E.TIPO_MAIL = :TIPO_MAIL ");
                    q.SQL().Add("                        AND LOWER(E.EMAIL) = :EMAIL); ");
                    q.SQL().Add("  COMMIT; ");
                    q.SQL().Add("END; ");
                    q.ParamByName("ID_ENTIDADE").SetValue(n.chave);
                    q.ParamByName("TIPO_MAIL").SetAsString(tipo);
                    q.ParamByName("EMAIL").SetAsString(email);
                    q.ExecSQL();
                });
            } catch (const platform::db::engine::OracleError&) {
                // Learning an address is a convenience: a failure leaves the notification as it is.
            }
        }
    }
}

// Takes the list by non-const reference because it writes the attachment names into the entity's
// tags. A failure is shown and remembered in the result, but the loop goes on with the next
// notification, so a false result can still mean that some were stored.
bool notificar(std::vector<TNotificacoes>& pListaNotificacoes)
{
    bool todas = true;
    for (auto& n : pListaNotificacoes) {
        // A null id becomes 0, which leaves the notification with just the attachments meant for
        // everyone.
        const double idEntidade = n.Entidade.idEntidade.IsNull() ? 0 : n.Entidade.idEntidade.AsFloat();
        // Points into n.ListaAnexos, which must not be changed while this notification is being
        // handled.
        std::vector<const TAnexo*> anexos;
        std::string nomes;
        for (const auto& anexo : n.ListaAnexos)
            if (anexo.idEntidade == 0 || anexo.idEntidade == idEntidade) {
                anexos.push_back(&anexo);
                nomes += (nomes.empty() ? "" : "; ") + anexo.nomeArquivo;
            }
        // Filled before the substitution below, so the message can list this recipient's own
        // files, such as "a.pdf; b.pdf". The tag has to be present already, in exactly this
        // spelling; it is not added here.
        for (auto& tag : n.Entidade.ListaTags)
            if (text::VarToStr(tag.variavel) == "<LISTA_ANEXO>")
                tag.valor = nomes;
        // The tags are resolved per recipient and the finished text is stored, so the row holds no
        // reference to the tags.
        const std::string mensagem = SubstituiVariavelMensagem(n.Entidade.ListaTags, text::VarToStr(n.mensagem));
        const std::string assunto = SubstituiVariavelMensagem(n.Entidade.ListaTags, text::VarToStr(n.assunto));

        double id = 0;
        try {
            // The id is drawn before the insert because the attachment rows below need it as their
            // link. It sits inside the try so that a failing sequence is reported like a failing
            // insert.
            id = U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO");
            WithQuery(kBanco, [&](Query& q) {
                q.SQL().Add("BEGIN ");
                q.SQL().Add("  INSERT INTO TALVO.NOTIFICACAO (id_notificacao, id_processo_notificacao, data_criacao, ");
                q.SQL().Add("         usuario_criacao, tipo, remetente, destinatario, assunto, mensagem, enviado, ");
                q.SQL().Add("         tabela, chave, codigo_empresa) ");
                q.SQL().Add("  VALUES (:id_notificacao, :id_processo_notificacao, SYSDATE, TRIM(USER), 'E', :remetente, ");
                q.SQL().Add("         :destinatario, :assunto, :mensagem, 0, :tabela, :chave, :codigo_empresa); ");
                // Committed before the attachments are stored, so an attachment that fails later
                // leaves the notification in place.
                q.SQL().Add("  COMMIT; ");
                q.SQL().Add("END; ");
                q.ParamByName("id_notificacao").SetAsFloat(id);
                q.ParamByName("id_processo_notificacao").SetValue(n.idProcesso);
                q.ParamByName("remetente").SetValue(n.remetente);
                q.ParamByName("destinatario").SetValue(n.destinatario);
                q.ParamByName("assunto").SetAsString(assunto);
                q.ParamByName("mensagem").SetAsString(mensagem);
                q.ParamByName("tabela").SetValue(n.tabela);
                q.ParamByName("chave").SetAsString(text::VarToStr(n.chave));
                q.ParamByName("codigo_empresa").SetValue(n.codigoEmpresa);
                q.ExecSQL();
            });
        } catch (const std::exception& e) {
            ui::MessageDlg("Erro ao gerar Notificação. Erro: " + std::string(e.what()), ui::MsgDlgType::Error, ui::mbOK);
            todas = false;
            // Without a notification row there is nothing for the attachments to refer to, so they
            // are skipped.
            continue;
        }

        for (const TAnexo* anexo : anexos) {
            // Each attachment has its own try, so one unreadable file does not keep the remaining
            // ones from being stored.
            try {
                // The content is read now, not when the file was attached. The file must still be
                // at its path when the user sends, and changes made in between are what gets
                // stored.
                const std::string conteudo = platform::os::ReadBinaryFile(anexo->caminhoArquivo);
                WithQuery(kBanco, [&](Query& q) {
                    q.SQL().Add("INSERT INTO TALVO.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO) ");
                    q.SQL().Add("VALUES (TALVO.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO) ");
                    q.ParamByName("ID_NOTIFICACAO").SetAsFloat(id);
                    q.ParamByName("ANEXO").SetAsBlob(conteudo);
                    q.ParamByName("NOME_ARQUIVO").SetAsString(anexo->nomeArquivo);
                    q.ExecSQL();
                });
            } catch (const std::exception& e) {
                ui::MessageDlg("Erro ao gerar Anexo Notificação. Erro: " + std::string(e.what()), ui::MsgDlgType::Error,
                               ui::mbOK);
                todas = false;
            }
        }
    }
    return todas;
}

}

namespace {

namespace text = platform::text;
namespace ui = platform::ui;
using namespace U_Notify;

// The type the recipients' addresses are read under: none matches for processes other than 1 and 2.
std::string TipoEmailDestinatario(double IdProcesso)
{
    return IdProcesso == 1 ? "FI" : IdProcesso == 2 ? "CP" : "TODOS";
}

// Ids and process numbers are whole numbers.
std::string NumeroSql(double Valor)
{
    // Gives plain digits for SQL text: 12.0 becomes "12", where std::to_string on the double
    // itself would give "12.000000".
    return std::to_string(std::llround(Valor));
}

// The form is the owner and Parent is the control the button sits in, so the position given in
// Dispoe is relative to Parent.
ui::Button* CriaBotao(TF_Notify& Form, ui::Control* Parent, const std::string& Name, const std::string& Caption)
{
    auto* botao = new ui::Button(&Form, Name, Parent);
    botao->Caption = Caption;
    botao->TabStop = true;
    return botao;
}

}

// Builds the controls, query texts and in-memory tables, then connects the events. No query is
// opened here; the data comes with gerenciarNotificacoes. Containers are created before the
// controls placed in them.
TF_Notify::TF_Notify(ui::Component* AOwner) : TF_Single_Form5(AOwner, "F_Notify")
{
    using platform::db::DataType;
    Caption = "Notificação";

    btnEnviar = CriaBotaoBarra(*this, ToolBar1, "btnEnviar", "&Enviar", "Enviar Notificação");

    cmbRemetente = new ui::ComboBox(this, "cmbRemetente", this);
    cmbRemetente->Style = ui::ComboStyle::DropDownList;
    cmbRemetente->TabStop = true;
    // ORDEM puts the process's default sender first and the current user's own addresses after it,
    // so item 0 of the list is the default whenever the process has one.
    qryRemetente.SQL().Add("SELECT 1 ORDEM, P.REMETENTE_DEFAULT ");
    qryRemetente.SQL().Add("  FROM TALVO.PROCESSO_NOTIFICACAO P ");
    qryRemetente.SQL().Add(" WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO ");
    qryRemetente.SQL().Add("UNION ALL ");
    qryRemetente.SQL().Add("SELECT 2 ORDEM, E.EMAIL REMETENTE_DEFAULT ");
    qryRemetente.SQL().Add("  FROM TALVO_RH.FUNCIONARIO F ");
    qryRemetente.SQL().Add("  JOIN TALVO_VEN.ENTIDADE_EMAIL E ON E.ID_ENTIDADE = F.ID_ENTIDADE ");
    qryRemetente.SQL().Add(" WHERE TRIM(F.USERNAME) = :USUARIO ");
    qryRemetente.SQL().Add(" ORDER BY 1, 2 ");

    gbDestinatarios = new ui::GroupBox(this, "gbDestinatarios", this);
    gbDestinatarios->Caption = "Destinatários";
    qryDestinatario.AddField("SELECIONADO", DataType::Integer);
    qryDestinatario.AddField("ID_ENTIDADE", DataType::Float);
    qryDestinatario.AddField("CODIGO_CLIENTE", DataType::Float);
    qryDestinatario.AddField("RAZAO_SOCIAL", DataType::String, 100);
    qryDestinatario.AddField("EMAIL", DataType::Memo);
    grdDestinatario = new ui::DBGrid(this, "grdDestinatario", gbDestinatarios);
    grdDestinatario->Align = ui::AlignMode::Client;
    grdDestinatario->TabStop = true;
    grdDestinatario->SetDataSource(&dsDestinatario);
    grdDestinatario->Columns = {{"SELECIONADO", ""}, {"CODIGO_CLIENTE", "Código"}, {"RAZAO_SOCIAL", "Razão Social"},
                                {"EMAIL", "e-mail"}};
    // The tick and the e-mail stay editable; code and name come from the entity and are locked.
    // The loop must follow the assignment of Columns, which it walks.
    for (auto& coluna : grdDestinatario->Columns)
        coluna.ReadOnly = coluna.FieldName == "CODIGO_CLIENTE" || coluna.FieldName == "RAZAO_SOCIAL";
    btnEmailDestinatario = CriaBotao(*this, gbDestinatarios, "btnEmailDestinatario", "");
    b_SelecionarTodos = CriaBotao(*this, gbDestinatarios, "b_SelecionarTodos", "Selecionar Todos");
    b_DesmarcarTodos = CriaBotao(*this, gbDestinatarios, "b_DesmarcarTodos", "Desmarcar Todos");
    b_InverterSelecao = CriaBotao(*this, gbDestinatarios, "b_InverterSelecao", "Inverter Seleção");
    // The left join returns one row even for an entity without any address, so it still appears in
    // the grid. The order by id keeps addresses in the order of their ids.
    qryEntidade.SQL().Add("SELECT E.CODIGO_ENTIDADE, E.NOME, M.EMAIL, NVL(M.TIPO_MAIL, 'PE') TIPO_MAIL ");
    qryEntidade.SQL().Add("  FROM TALVO_VEN.ENTIDADE E ");
    qryEntidade.SQL().Add("  LEFT JOIN TALVO_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = E.ID_ENTIDADE ");
    qryEntidade.SQL().Add(" WHERE E.ID_ENTIDADE = :id_entidade ");
    qryEntidade.SQL().Add(" ORDER BY M.ID_ENTIDADE_EMAIL ");

    lblAssunto = new ui::Label(this, "lblAssunto", this);
    lblAssunto->Caption = "Assunto";
    edtAssunto = new ui::Edit(this, "edtAssunto", this);
    edtAssunto->TabStop = true;
    lblAssunto->FocusControl = edtAssunto;
    btnLocalizarAssunto = CriaBotao(*this, this, "btnLocalizarAssunto", "Selecionar o Assunto");

    lblMensagem = new ui::Label(this, "lblMensagem", this);
    lblMensagem->Caption = "Mensagem";
    meMensagens = new ui::Memo(this, "meMensagens", this);
    meMensagens->TabStop = true;
    lblMensagem->FocusControl = meMensagens;

    pnlAnexo = new ui::Panel(this, "pnlAnexo", this);
    pnlAnexo->Caption = "Anexo";
    pnlAnexo->Align = ui::AlignMode::Bottom;
    btnAnexarArquivo = CriaBotao(*this, pnlAnexo, "btnAnexarArquivo", "Anexar Arquivo");
    btnRemoverAnexo = CriaBotao(*this, pnlAnexo, "btnRemoverAnexo", "Remover Anexo");
    mtAnexos.AddField("NOME", DataType::String, 255);
    mtAnexos.AddField("TAMANHO", DataType::String, 30);
    lvAnexos = new ui::DBGrid(this, "lvAnexos", pnlAnexo);
    lvAnexos->Align = ui::AlignMode::Client;
    lvAnexos->ReadOnly = true;
    lvAnexos->TabStop = true;
    lvAnexos->SetDataSource(&dsAnexos);
    lvAnexos->Columns = {{"NOME", "Nome"}, {"TAMANHO", "Tamanho"}};

    btnEnviar->OnClick = [this](ui::Component* Sender) { btnEnviarClick(Sender); };
    // The list starts at 0 and record numbers at 1, so item 2 is record 3. RemetenteAtual reads
    // the query's current record, not the combo text, so without this line a changed sender would
    // be ignored.
    cmbRemetente->OnChange = [this](ui::Component*) { qryRemetente.SetRecNo(cmbRemetente->ItemIndex() + 1); };
    btnEmailDestinatario->OnClick = [this](ui::Component* Sender) { btnEmailDestinatarioClick(Sender); };
    b_SelecionarTodos->OnClick = [this](ui::Component* Sender) { b_SelecionarTodosClick(Sender); };
    b_DesmarcarTodos->OnClick = [this](ui::Component* Sender) { b_DesmarcarTodosClick(Sender); };
    b_InverterSelecao->OnClick = [this](ui::Component* Sender) { b_InverterSelecaoClick(Sender); };
    btnLocalizarAssunto->OnClick = [this](ui::Component* Sender) { btnLocalizarAssuntoClick(Sender); };
    btnAnexarArquivo->OnClick = [this](ui::Component* Sender) { btnAnexarArquivoClick(Sender); };
    btnRemoverAnexo->OnClick = [this](ui::Component* Sender) { btnRemoverAnexoClick(Sender); };
    lvAnexos->OnDblClick = [this](ui::Component* Sender) { lvAnexosDblClick(Sender); };
    // Comes last because it dereferences all the controls created above.
    Dispoe();
}

// Sender, recipients, subject and message from the top; the attachments at the bottom.
void TF_Notify::Dispoe()
{
    Width = 640;
    Height = 680;
    // Control, left, top, width and height, with positions counted inside the parent. In the
    // recipients box the grid ends at 18 + 112 = 130, the buttons run from 136 to 160, and the box
    // is 170 high; a change to one needs a check of the others.
    const std::tuple<ui::Control*, int, int, int, int> lugares[] = {
        {cmbRemetente, 8, 48, 300, 21},         {gbDestinatarios, 8, 76, 616, 170},
        {grdDestinatario, 8, 18, 600, 112},     {btnEmailDestinatario, 8, 136, 24, 24},
        {b_SelecionarTodos, 40, 136, 120, 24},  {b_DesmarcarTodos, 166, 136, 120, 24},
        {b_InverterSelecao, 292, 136, 120, 24}, {lblAssunto, 8, 252, 80, 13},
        {edtAssunto, 8, 268, 480, 21},          {btnLocalizarAssunto, 496, 266, 128, 24},
        {lblMensagem, 8, 296, 80, 13},          {meMensagens, 8, 312, 616, 248},
        {btnAnexarArquivo, 8, 4, 110, 24},      {btnRemoverAnexo, 124, 4, 110, 24},
        {lvAnexos, 8, 32, 600, 44},
    };
    for (const auto& [controle, esquerda, topo, largura, altura] : lugares) {
        // Cleared before the bounds are set, so the grids created with Client alignment take the
        // fixed size given here.
        controle->Align = ui::AlignMode::None;
        controle->Left = esquerda;
        controle->Top = topo;
        controle->Width = largura;
        controle->Height = altura;
    }
    // Only the height is set, since the panel stays aligned to the bottom. Its grid ends at 32 +
    // 44 = 76, inside these 80.
    pnlAnexo->Height = 80;
}

TF_Notify::~TF_Notify()
{
    // Called here, while the form's own lists and other members still exist; they are destroyed
    // after this body ends.
    DestroyComponents();
}

void TF_Notify::FormCreate(ui::Component* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // The search dialog is a shared global, created here if there is none yet. The address and
    // subject searches use it without a null check, so this has to run before them.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(this);
}

// Rebuilds the displayed table from listaAnexos, which brings in files the caller attached through
// adicionarAnexo before the form was shown. Starting from an empty table keeps a second showing
// from listing them twice.
void TF_Notify::FormShow(ui::Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    mtAnexos.Close();
    mtAnexos.CreateDataSet();
    for (const auto& anexo : listaAnexos)
        MostraAnexo(anexo);
}

void TF_Notify::FormDestroy(ui::Component* Sender)
{
    TF_Single_Form5::FormDestroy(Sender);
    listaAnexos.clear();
}

void TF_Notify::MostraAnexo(const TAnexo& Anexo)
{
    // Allows a file to be shown even if FormShow has not created the table yet.
    if (!mtAnexos.Active())
        mtAnexos.CreateDataSet();
    mtAnexos.Append();
    mtAnexos.FieldByName("NOME").SetAsString(Anexo.nomeArquivo);
    mtAnexos.FieldByName("TAMANHO").SetAsString(Anexo.tamanhoArquivo);
    mtAnexos.Post();
}

// Prepares the form for one batch of recipients. Files already in listaAnexos are kept, so a
// caller may attach them before or after this call.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const std::string& tabela,
                                      const TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    // Must be set before alimentarGridDestinatario runs, which derives the address type from it.
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->Visible = vExibiListaAnexos;
    meMensagens->Height = vExibiListaAnexos ? 248 : 378;

    qryDestinatario.Close();
    qryDestinatario.CreateDataSet();

    qryRemetente.Close();
    qryRemetente.ParamByName("ID_PROCESSO").SetAsFloat(idProcesso);
    qryRemetente.ParamByName("USUARIO").SetAsString(text::Trim(U_TALVO::UsuarioAtual()));
    qryRemetente.Open();
    cmbRemetente->Items.clear();
    for (qryRemetente.First(); !qryRemetente.Eof(); qryRemetente.Next())
        cmbRemetente->Items.push_back(qryRemetente.FieldByName("REMETENTE_DEFAULT").AsString());
    // The loop left the query past its last record; going back to the first keeps it in step with
    // item 0 selected below.
    qryRemetente.First();
    cmbRemetente->SetItemIndex(cmbRemetente->Items.empty() ? -1 : 0);

    alimentarGridDestinatario(ListaEntidade);
    // Kept for sending: the grid holds no tags, so alimentarListaNotificacoes finds them here
    // again by entity id.
    ListaEntidades = ListaEntidade;
}

// Adds one grid row per entity, ticked, with its addresses of the process's type joined by ";".
// With process 1 and addresses a (FI), b (PE) and c (FI), the row gets "a;c". An entity the query
// does not find gets no row.
void TF_Notify::alimentarGridDestinatario(const TListaEntidades& ListaEntidade)
{
    const std::string tipo = TipoEmailDestinatario(idProcesso);
    for (const auto& [chave, entidade] : ListaEntidade) {
        qryEntidade.Close();
        qryEntidade.ParamByName("id_entidade").SetValue(entidade.idEntidade);
        qryEntidade.Open();
        for (bool primeira = true; !qryEntidade.Eof(); qryEntidade.Next(), primeira = false) {
            const bool doTipo = qryEntidade.FieldByName("TIPO_MAIL").AsString() == tipo;
            const std::string email = qryEntidade.FieldByName("EMAIL").AsString();
            // The first record creates the row whatever its type, so an entity with no fitting
            // address still shows, with an empty e-mail to fill in.
            if (primeira) {
                qryDestinatario.Append();
                qryDestinatario.FieldByName("SELECIONADO").SetAsInteger(1);
                qryDestinatario.FieldByName("CODIGO_CLIENTE").SetValue(qryEntidade.FieldByName("CODIGO_ENTIDADE").AsVariant());
                qryDestinatario.FieldByName("RAZAO_SOCIAL").SetAsString(qryEntidade.FieldByName("NOME").AsString());
                qryDestinatario.FieldByName("ID_ENTIDADE").SetValue(entidade.idEntidade);
                qryDestinatario.FieldByName("EMAIL").SetAsString(doTipo ? email : "");
                qryDestinatario.Post();
            } else if (doTipo) {
                auto& campo = qryDestinatario.FieldByName("EMAIL");
                qryDestinatario.Edit();
                // Further records extend the row just added, which is still the current one. The
                // ";" is put in only after existing text, so no empty piece arises.
                campo.SetAsString(campo.AsString().empty() ? email : campo.AsString() + ";" + email);
                qryDestinatario.Post();
            }
        }
    }
    qryEntidade.Close();
    qryDestinatario.First();
}

// The file name is the key by which removal and opening find an attachment, so it must be unique
// in the list, across all entities and whatever the folder. Names that differ in case count as
// different.
bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade)
{
    for (const auto& existente : listaAnexos)
        if (existente.nomeArquivo == anexo.nomeArquivo) {
            Avisa("ATENÇÃO: O Arquivo \" " + anexo.nomeArquivo + "\" já foi anexado. Por favor verifique.");
            return false;
        }
    TAnexo copia = anexo;
    // The idEntidade parameter replaces whatever the given attachment carried.
    copia.idEntidade = idEntidade;
    listaAnexos.push_back(copia);
    return true;
}

void TF_Notify::removerAnexo(const std::string& arquivo)
{
    std::erase_if(listaAnexos, [&](const TAnexo& anexo) { return anexo.nomeArquivo == arquivo; });
}

void TF_Notify::btnAnexarArquivoClick(ui::Component*)
{
    ui::OpenDialog dialogo;
    dialogo.Filter = "*.*";
    // A cancelled dialog or a typed name that does not exist ends here without a message.
    if (!dialogo.Execute() || !std::filesystem::exists(dialogo.FileName))
        return;
    const std::filesystem::path caminho(dialogo.FileName);
    // The 0 makes the file go to every recipient. The size text is taken once, for display.
    const TAnexo anexo{caminho.filename().string(), caminho.string(), getTamanhoArquivoFormatado(caminho.string()), 0};
    if (adicionarAnexo(anexo, 0))
        MostraAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick(ui::Component*)
{
    if (!mtAnexos.Active() || mtAnexos.IsEmpty())
        return;
    // The list entry goes first, because its name is read from the row that is then deleted. Both
    // must go: the list is what gets stored, the table is what the user sees.
    removerAnexo(mtAnexos.FieldByName("NOME").AsString());
    mtAnexos.Delete();
}

void TF_Notify::lvAnexosDblClick(ui::Component*)
{
    if (!mtAnexos.Active() || mtAnexos.IsEmpty())
        return;
    const std::string nome = mtAnexos.FieldByName("NOME").AsString();
    for (const auto& anexo : listaAnexos)
        if (anexo.nomeArquivo == nome)
            U_TALVO::AbreArquivo(anexo.caminhoArquivo);
}

// Offers the entity's addresses that the grid did not load, that is, those of other types, and
// adds the chosen one to the current row. The row keeps what it had.
void TF_Notify::btnEmailDestinatarioClick(ui::Component*)
{
    if (qryDestinatario.IsEmpty())
        return;
    const std::string sql =
        "SELECT EMAIL \"Email\", "
        "DECODE(NVL(TIPO_MAIL, 'PE'), 'FI', 'Financeiro', 'FA', 'Faturamento', 'CO', 'Comercial', "
        "'EX', 'Exportação', 'PE', 'Pessoal', 'CP', 'Compras', 'Transferencia de Arquivos') \"Tipo de Email\" "
        "FROM TALVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = " +
        NumeroSql(qryDestinatario.FieldByName("ID_ENTIDADE").AsFloat()) + " AND NVL(TIPO_MAIL, 'PE') <> '" +
        TipoEmailDestinatario(idProcesso) + "'";
    const Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (escolhido.IsNull())
        return;
    auto& campo = qryDestinatario.FieldByName("EMAIL");
    qryDestinatario.Edit();
    campo.SetAsString(campo.AsString().empty() ? text::VarToStr(escolhido)
                                               : campo.AsString() + ";" + text::VarToStr(escolhido));
    qryDestinatario.Post();
}

// Offers the prepared texts of the current process. The chosen subject replaces the one typed,
// while the message is added below existing text, so several texts can be combined.
void TF_Notify::btnLocalizarAssuntoClick(ui::Component*)
{
    const std::string condicao = "id_processo_notificacao = " + NumeroSql(idProcesso);
    const Variant escolhido = F_PesquisaGlobal2->Open(
        "SELECT id_auto_texto \"Código\", assunto \"Assunto\", mensagem \"Mensagem\" FROM TALVO.auto_texto WHERE " +
            condicao,
        1, 2, 1, pgWordSearch);
    if (escolhido.IsNull())
        return;
    edtAssunto->SetText(
        text::VarToStr(U_TALVO::RetornaCampo("TALVO.auto_texto", "assunto", "id_auto_texto", condicao, escolhido)));
    const std::string mensagem =
        text::VarToStr(U_TALVO::RetornaCampo("TALVO.auto_texto", "mensagem", "id_auto_texto", condicao, escolhido));
    meMensagens->SetText(meMensagens->Text().empty() ? mensagem : meMensagens->Text() + "\r\n" + mensagem);
}

// The rule is a plain function pointer, so the lambdas passed to it cannot capture anything. A
// value other than 1 counts as unticked, and the result is written as 1 or 0.
void TF_Notify::MarcaDestinatarios(bool (*Regra)(bool Marcado))
{
    for (qryDestinatario.First(); !qryDestinatario.Eof(); qryDestinatario.Next()) {
        auto& campo = qryDestinatario.FieldByName("SELECIONADO");
        qryDestinatario.Edit();
        campo.SetAsInteger(Regra(campo.AsInteger() == 1) ? 1 : 0);
        qryDestinatario.Post();
    }
    qryDestinatario.First();
}

void TF_Notify::b_SelecionarTodosClick(ui::Component*)
{
    MarcaDestinatarios([](bool) { return true; });
}

void TF_Notify::b_DesmarcarTodosClick(ui::Component*)
{
    MarcaDestinatarios([](bool) { return false; });
}

void TF_Notify::b_InverterSelecaoClick(ui::Component*)
{
    MarcaDestinatarios([](bool marcado) { return !marcado; });
}

// Moves the grid's current row: it stops on the first ticked one, or past the end if there is
// none. The caller must not rely on the position afterwards.
bool TF_Notify::AlgumSelecionado()
{
    for (qryDestinatario.First(); !qryDestinatario.Eof(); qryDestinatario.Next())
        if (qryDestinatario.FieldByName("SELECIONADO").AsInteger() == 1)
            return true;
    return false;
}

Variant TF_Notify::RemetenteAtual() const
{
    // With no sender loaded the result is null, which validarListaDeEmail then reports as a
    // missing sender.
    if (!qryRemetente.Active() || qryRemetente.IsEmpty())
        return Variant::Null();
    return qryRemetente.FieldByName("REMETENTE_DEFAULT").AsVariant();
}

// Appends one record per ticked row, all with the same subject, message, sender and attachments.
// It does not empty the list first; btnEnviarClick clears it after each attempt, or earlier
// records would be stored again.
void TF_Notify::alimentarListaNotificacoes()
{
    for (qryDestinatario.First(); !qryDestinatario.Eof(); qryDestinatario.Next()) {
        if (qryDestinatario.FieldByName("SELECIONADO").AsInteger() != 1)
            continue;
        TNotificacoes n;
        n.assunto = edtAssunto->Text();
        n.mensagem = meMensagens->Text();
        n.remetente = RemetenteAtual();
        n.destinatario = qryDestinatario.FieldByName("EMAIL").AsVariant();
        n.tabela = vTabela;
        n.chave = qryDestinatario.FieldByName("ID_ENTIDADE").AsVariant();
        n.nome = qryDestinatario.FieldByName("RAZAO_SOCIAL").AsVariant();
        n.idProcesso = idProcesso;
        n.codigoEmpresa = codigoEmpresa;
        n.ListaAnexos = listaAnexos;
        const std::string chave = text::VarToStr(n.chave);
        // Ids are compared as text. Without a match the entity stays empty, so no tags are
        // replaced and just the attachments for everyone apply; if an id occurs twice, the last
        // one wins.
        for (const auto& [id, entidade] : ListaEntidades)
            if (id == chave)
                n.Entidade = entidade;
        listaNotificacoes.push_back(std::move(n));
    }
}

void TF_Notify::btnEnviarClick(ui::Component*)
{
    if (ui::MessageDlg("Deseja Enviar as Notificações?", ui::MsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Settles a row still being edited in the grid before the ticks and addresses are read.
    qryDestinatario.CheckBrowseMode();
    if (!AlgumSelecionado()) {
        Avisa("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.");
        return;
    }
    try {
        // The whole list is built and checked before the first write, so one invalid address keeps
        // all of the notifications from being stored.
        alimentarListaNotificacoes();
        // notificar shows the error of each row it could not store; success is told only when all were stored.
        if (validarListaDeEmail(listaNotificacoes)) {
            GravaEmailsEntidade(listaNotificacoes);
            if (notificar(listaNotificacoes))
                Avisa("Notificações Geradas com Sucesso!");
        }
        listaNotificacoes.clear();
        Close();
    } catch (const std::exception& e) {
        // An exception skips Close, so the form stays open with its contents; the list is emptied
        // so that the next attempt starts afresh.
        listaNotificacoes.clear();
        Avisa("Erro: " + std::string(e.what()));
    }
}
