#pragma once

#include "core/C_Filter.h"
#include "platform/text/DateTime.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The manager's own NFS-e table ("TspdNFSe"): a rejected RPS marked sent with the key read at the
// city hall. The installation provides it; the library writes to it only through this interface.
struct ChaveNFSe {
    std::string nprotocolo;
    platform::text::DateTime dtautorizacao;
    std::string nnota;
    std::string codverificacao;
    std::string situacao;
    std::string nrps;
};

class BaseManagerNFSe {
public:
    virtual ~BaseManagerNFSe() = default;
    // UPDATE "TspdNFSe" SET the key's columns WHERE nrps = the RPS AND situacao = 'REJEITADA'.
    virtual void AplicarChave(const ChaveNFSe& Chave) = 0;
};

// The installation's manager database; null until the host installs it.
BaseManagerNFSe* BaseEdocNFSe();
void DefinirBaseEdocNFSe(BaseManagerNFSe* Base);

// "Informe Chave NFSe": the verification key of an NFS-e, typed as read on the city hall's site.
class TF_eDocSetaChaveNFSe : public TFilter {
public:
    explicit TF_eDocSetaChaveNFSe(platform::ui::Component* AOwner, std::string AName = "F_eDocSetaChaveNFSe");

    platform::ui::Edit* edNFSe;
    platform::ui::Edit* edChave;
    platform::ui::Label* lblObservacao;
    // The seven-digit IBGE code of the issuing municipality, part of the composed protocol.
    std::string codigoMunicipio;

    void B_OKClick(platform::ui::Component* Sender) override;
};
