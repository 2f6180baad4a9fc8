#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_eDoc;

// What the NF-e and the CT-e disabling dialogs share: the typed range's checks and the
// manager's answer check.
namespace U_Inutilizacao_eDoc {

// A captioned entry of the dialogs' column at the given height.
template <typename T>
T* CampoRotulado(platform::ui::Form& Dialogo, const char* Nome, const char* Rotulo, int Top, int Largura)
{
    auto* l = new platform::ui::Label(&Dialogo, std::string("lbl") + Nome, &Dialogo);
    l->Caption = Rotulo;
    l->Left = 8;
    l->Top = Top + 4;
    l->Width = 110;
    auto* c = new T(&Dialogo, Nome, &Dialogo);
    c->Left = 120;
    c->Top = Top;
    c->Width = Largura;
    c->Height = 21;
    return c;
}

struct FaixaDigitada {
    platform::ui::NumEdit* serie;
    platform::ui::NumEdit* inicial;
    platform::ui::NumEdit* final_;
    platform::ui::Edit* motivo;
};
// Each refusal is its message and a silent abort; SemEmitente adds the emitter's check.
void verificaFaixa(const FaixaDigitada& Faixa, bool SemEmitente);
// Accepted only with "|102|" and without "EXCEPTION" or a rejection word; otherwise raises the answer past
// its first two commas. The NF-e dialog counts "REJEICAO" only in capitals, and a comma that is not there
// removes nothing; the CT-e dialog counts it in any letter case and raises the answer without its first two
// comma-separated fields.
enum class LeituraRecusa { NFe, CTe };
void validaException(const std::string& Resposta, LeituraRecusa Leitura = LeituraRecusa::NFe);

struct Retorno {
    std::string protocolo;
    std::string mensagem;
};
// A granted NF-e disabling: the protocol before the first blank, the message past the next comma.
Retorno lerRetornoNFe(const std::string& Resposta);

}

// "Inutilização": an NF-e (kind 0) or NFS-e number range of the current company disabled at the
// tax authority through the manager and stored with its protocol; the company's disablings below.
class TF_Inutilizacao_eDoc : public TF_DetailGrid5 {
public:
    TF_Inutilizacao_eDoc(platform::ui::Component* AOwner, TF_eDoc& Console);

    platform::db::Query& Q_Inutilizacoes = Own<platform::db::Query>("Q_Inutilizacoes", "Data_Base");
    platform::db::DataSource& DS_Inutilizacoes = Own<platform::db::DataSource>("DS_Inutilizacoes", &Q_Inutilizacoes);
    // The disabling being typed: empty when opened, a new record from the first key typed.
    platform::db::Query& Q_inutilizacaoEdoc = Own<platform::db::Query>("Q_inutilizacaoEdoc", "Data_Base");
    platform::db::UpdateSQL& UPD_inutilizacaoEdoc = Own<platform::db::UpdateSQL>("UPD_inutilizacaoEdoc");
    platform::ui::NumEdit* edtSerie;
    platform::ui::NumEdit* edtFaixaInicial;
    platform::ui::NumEdit* edtFaixaFinal;
    platform::ui::Edit* edtMotivo;
    platform::ui::ComboBox* cmbOperacao;
    platform::ui::DBGrid* GridInutilizacoes;

    void setarTipoInutilizacao(int Tipo) { tipo_ = Tipo; }
    int tipoInutilizacao() const { return tipo_; }
    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void inutiliza();
    void Q_inutilizacaoEdocAfterInsert(platform::db::Dataset& DataSet);
    void cmbOperacaoKeyPress(platform::ui::Component* Sender, char& Key);
    void cmbOperacaoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void setarProtocolo(const std::string& Protocolo) { protocolo_ = Protocolo; }
    void setarRetorno(const std::string& Retorno) { retorno_ = Retorno; }
    const std::string& protocolo() const { return protocolo_; }
    const std::string& retorno() const { return retorno_; }

private:
    TF_eDoc& console_;
    int tipo_ = 0;
    std::string protocolo_;
    std::string retorno_;
    void enviarInutilizacao(int Empresa);
    void validaRetornoInutilizacao(const std::string& Resposta);
    void AbreInutilizacoes();
    void AbreRegistroVazio();
    void IniciaRegistro();
};
