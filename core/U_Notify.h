#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"

#include <cstdint>
#include <string>
#include <utility>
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

// The caller's entities in its order, each under its id as text.
using TListaEntidades = std::vector<std::pair<std::string, TEntidade>>;

// The e-mail type a process stores and reads: 1 'FI', 2 'CP', any other 'PE'.
std::string TipoEmailProcesso(double IdProcesso);

bool EmailValido(const std::string& Email);
std::string FormataTamanhoArquivo(std::int64_t Tamanho);
// -1 when the file is not found.
std::int64_t TamanhoArquivoBytes(const std::string& Arquivo);
std::string getTamanhoArquivoFormatado(const std::string& Caminho);
// Every placeholder of the tags replaced by its value, ignoring letter case.
std::string SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const std::string& MensagemOriginal);

// Warns of the first notification that lacks a message, sender, subject or valid recipients.
bool validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes);
// Stores the recipients' addresses the entities do not have yet under the process's type.
void GravaEmailsEntidade(const std::vector<TNotificacoes>& pListaNotificacoes);
// Stores each notification with its attachments; true only when every row was stored.
bool notificar(std::vector<TNotificacoes>& pListaNotificacoes);

}

// "Notificação": the clerk picks the sender, ticks the recipients, writes subject and
// message, adds files and stores one notification per ticked recipient.
class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(platform::ui::Component* AOwner);
    ~TF_Notify() override;

    platform::db::MemTable& qryDestinatario = Own<platform::db::MemTable>("qryDestinatario");
    platform::db::DataSource& dsDestinatario = Own<platform::db::DataSource>("dsDestinatario", &qryDestinatario);
    platform::db::Query& qryRemetente = Own<platform::db::Query>("qryRemetente", "Data_Base");
    platform::db::Query& qryEntidade = Own<platform::db::Query>("qryEntidade", "Data_Base");
    platform::db::MemTable& mtAnexos = Own<platform::db::MemTable>("mtAnexos");
    platform::db::DataSource& dsAnexos = Own<platform::db::DataSource>("dsAnexos", &mtAnexos);

    platform::ui::SpeedButton* btnEnviar;
    platform::ui::ComboBox* cmbRemetente;
    platform::ui::GroupBox* gbDestinatarios;
    platform::ui::DBGrid* grdDestinatario;
    platform::ui::Button* btnEmailDestinatario;
    platform::ui::Button* b_SelecionarTodos;
    platform::ui::Button* b_DesmarcarTodos;
    platform::ui::Button* b_InverterSelecao;
    platform::ui::Label* lblAssunto;
    platform::ui::Edit* edtAssunto;
    platform::ui::Button* btnLocalizarAssunto;
    platform::ui::Label* lblMensagem;
    platform::ui::Memo* meMensagens;
    platform::ui::Panel* pnlAnexo;
    platform::ui::Button* btnAnexarArquivo;
    platform::ui::Button* btnRemoverAnexo;
    // The attachments' names and sizes; a double click opens the file.
    platform::ui::DBGrid* lvAnexos;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    std::string vTabela;
    std::vector<U_Notify::TNotificacoes> listaNotificacoes;
    std::vector<U_Notify::TAnexo> listaAnexos;
    U_Notify::TListaEntidades ListaEntidades;

    void gerenciarNotificacoes(double idTipoProcesso, const std::string& tabela,
                               const U_Notify::TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                               bool vExibiListaAnexos);
    // False, after a warning, when a file of that name is already attached.
    bool adicionarAnexo(const U_Notify::TAnexo& anexo, double idEntidade);
    void removerAnexo(const std::string& arquivo);
    void alimentarGridDestinatario(const U_Notify::TListaEntidades& ListaEntidade);
    void alimentarListaNotificacoes();

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void btnEnviarClick(platform::ui::Component* Sender);
    void btnEmailDestinatarioClick(platform::ui::Component* Sender);
    void btnLocalizarAssuntoClick(platform::ui::Component* Sender);
    void btnAnexarArquivoClick(platform::ui::Component* Sender);
    void btnRemoverAnexoClick(platform::ui::Component* Sender);
    void lvAnexosDblClick(platform::ui::Component* Sender);
    void b_SelecionarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void b_InverterSelecaoClick(platform::ui::Component* Sender);

private:
    bool AlgumSelecionado();
    // Every recipient row's tick set by the rule, from its current tick.
    void MarcaDestinatarios(bool (*Regra)(bool Marcado));
    platform::text::Variant RemetenteAtual() const;
    void MostraAnexo(const U_Notify::TAnexo& Anexo);
    void Dispoe();
};

