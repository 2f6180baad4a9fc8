#include "core/U_Notify.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"

#include "platform/db/Query.h"
#include "platform/db/engine/Error.h"
#include "platform/os/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

namespace U_Notify {

namespace text = platform::text;
namespace ui = platform::ui;
using platform::db::Query;
using platform::db::WithQuery;

namespace {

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

bool TEntidade::adicionarTag(const TTag& Tag)
{
    for (auto& existente : ListaTags)
        if (text::VarToStr(existente.variavel) == text::VarToStr(Tag.variavel)) {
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

std::string TipoEmailProcesso(double IdProcesso)
{
    if (IdProcesso == 1)
        return "FI";
    if (IdProcesso == 2)
        return "CP";
    return "PE";
}

bool EmailValido(const std::string& Email)
{
    const std::u32string codigos = U_TALVO::CodigosCaracteres(Email);
    if (codigos.size() <= 7)
        return false;
    const auto arroba = codigos.find(U'@');
    if (arroba == std::u32string::npos || codigos.find(U'@', arroba + 1) != std::u32string::npos)
        return false;
    if (codigos.find(U'.') == std::u32string::npos)
        return false;
    const char32_t primeiro = codigos.front(), ultimo = codigos.back();
    if (primeiro == U'.' || primeiro == U'@' || ultimo == U'.' || ultimo == U'@')
        return false;
    if (codigos[arroba + 1] == U'.' || codigos[arroba - 1] == U'.')
        return false;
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
    if (Tamanho <= 1024)
        return text::FormatFloat("#.## bytes", tamanho);
    return text::FormatFloat("#.## Kb", tamanho / 1024.0);
}

std::int64_t TamanhoArquivoBytes(const std::string& Arquivo)
{
    std::error_code erro;
    const auto tamanho = std::filesystem::file_size(Arquivo, erro);
    return erro ? -1 : static_cast<std::int64_t>(tamanho);
}

std::string SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const std::string& MensagemOriginal)
{
    std::string mensagem = MensagemOriginal;
    for (const auto& tag : ListaTags)
        mensagem = text::StringReplace(mensagem, text::VarToStr(tag.variavel), text::VarToStr(tag.valor),
                                       text::rfReplaceAll | text::rfIgnoreCase);
    return mensagem;
}

bool validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        const std::string entidade = text::VarToStr(n.chave) + " - " + text::VarToStr(n.nome) + "!";
        const auto vazio = [](const Variant& v) { return text::Trim(text::VarToStr(v)).empty(); };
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

void GravaEmailsEntidade(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        const std::string tipo = TipoEmailProcesso(n.idProcesso.IsNull() ? 0 : n.idProcesso.AsFloat());
        std::string destinatario = text::Trim(text::VarToStr(n.destinatario)) + ";";
        destinatario = text::StringReplace(text::StringReplace(destinatario, "\r", "", text::rfReplaceAll), "\n", "",
                                           text::rfReplaceAll);
        for (const auto& parte : Enderecos(destinatario)) {
            const std::string email = text::LowerCase(text::Trim(parte));
            if (email.empty())
                continue;
            try {
                WithQuery(kBanco, [&](Query& q) {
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

bool notificar(std::vector<TNotificacoes>& pListaNotificacoes)
{
    bool todas = true;
    for (auto& n : pListaNotificacoes) {
        const double idEntidade = n.Entidade.idEntidade.IsNull() ? 0 : n.Entidade.idEntidade.AsFloat();
        std::vector<const TAnexo*> anexos;
        std::string nomes;
        for (const auto& anexo : n.ListaAnexos)
            if (anexo.idEntidade == 0 || anexo.idEntidade == idEntidade) {
                anexos.push_back(&anexo);
                nomes += (nomes.empty() ? "" : "; ") + anexo.nomeArquivo;
            }
        for (auto& tag : n.Entidade.ListaTags)
            if (text::VarToStr(tag.variavel) == "<LISTA_ANEXO>")
                tag.valor = nomes;
        const std::string mensagem = SubstituiVariavelMensagem(n.Entidade.ListaTags, text::VarToStr(n.mensagem));
        const std::string assunto = SubstituiVariavelMensagem(n.Entidade.ListaTags, text::VarToStr(n.assunto));

        double id = 0;
        try {
            id = U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO");
            WithQuery(kBanco, [&](Query& q) {
                q.SQL().Add("BEGIN ");
                q.SQL().Add("  INSERT INTO TALVO.NOTIFICACAO (id_notificacao, id_processo_notificacao, data_criacao, ");
                q.SQL().Add("         usuario_criacao, tipo, remetente, destinatario, assunto, mensagem, enviado, ");
                q.SQL().Add("         tabela, chave, codigo_empresa) ");
                q.SQL().Add("  VALUES (:id_notificacao, :id_processo_notificacao, SYSDATE, TRIM(USER), 'E', :remetente, ");
                q.SQL().Add("         :destinatario, :assunto, :mensagem, 0, :tabela, :chave, :codigo_empresa); ");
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
            continue;
        }

        for (const TAnexo* anexo : anexos) {
            try {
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
