#pragma once

#include "platform/text/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

// E-mail notifications stored for an outside sender: one row per recipient entity in
// TALVO.NOTIFICACAO, its attachments in TALVO.NOTIFICACAO_ANEXO, sent flag 0.
namespace U_Notify {

using platform::text::Variant;

struct TTag {
    Variant variavel;  // the placeholder, such as "<EMPRESA_CNPJ>"
    Variant valor;
};

class TEntidade {
public:
    Variant idEntidade;
    // In the order added; a placeholder added again replaces its value.
    std::vector<TTag> ListaTags;

    bool adicionarTag(const TTag& Tag);
    bool adicionarTag(const Variant& Variavel, const Variant& Valor);
};

struct TAnexo {
    std::string nomeArquivo;
    std::string caminhoArquivo;
    std::string tamanhoArquivo;
    double idEntidade = 0;  // 0: for every recipient
};

struct TNotificacoes {
    Variant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
    std::vector<TAnexo> ListaAnexos;
    TEntidade Entidade;
};

// The e-mail type a process stores and reads: 1 'FI', 2 'CP', any other 'PE'.
std::string TipoEmailProcesso(double IdProcesso);

bool EmailValido(const std::string& Email);
std::string FormataTamanhoArquivo(std::int64_t Tamanho);
// -1 when the file is not found.
std::int64_t TamanhoArquivoBytes(const std::string& Arquivo);
// Every placeholder of the tags replaced by its value, ignoring letter case.
std::string SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const std::string& MensagemOriginal);

// Warns of the first notification that lacks a message, sender, subject or valid recipients.
bool validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes);
// Stores the recipients' addresses the entities do not have yet under the process's type.
void GravaEmailsEntidade(const std::vector<TNotificacoes>& pListaNotificacoes);
// Stores each notification with its attachments; true only when every row was stored.
bool notificar(std::vector<TNotificacoes>& pListaNotificacoes);

}
