#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The address found by the last query of a postal code.
struct TDadosCEP {
    double IDCidade = 0;
    std::string CodigoMunicipio;
    std::string CEP;
    std::string Endereco;
    std::string UF;
    std::string Municipio;
    std::string Bairro;
};

// "Pesquisa CEP": the postal-code service asked for a CEP or for the CEPs of an address; the city
// and CEP tables kept in step with what it answers.
class TF_CEP : public platform::ui::Form {
public:
    explicit TF_CEP(platform::ui::Component* AOwner);

    TDadosCEP Dados;

    platform::ui::Label* Label1;
    platform::ui::Edit* edtUf;
    platform::ui::Label* Label2;
    platform::ui::Edit* edtMunic;
    platform::ui::Label* Label3;
    platform::ui::Edit* edtEnd;
    platform::ui::Label* Label4;
    platform::ui::Edit* edtBairro;
    platform::ui::Label* Label5;
    platform::ui::NumEdit* spnLimite;
    platform::ui::Label* Label6;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* B_OK;
    platform::ui::Button* B_Cancela;
    platform::ui::Button* B_Localiza;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Localizar1;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
    platform::db::MemTable& CDS = Own<platform::db::MemTable>("CDS");
    platform::db::DataSource& DataSource1 = Own<platform::db::DataSource>("DataSource1", &CDS);
    platform::db::Query& Q_Cidade = Own<platform::db::Query>("Q_Cidade", "Data_Base");
    platform::db::Query& Q_CEP = Own<platform::db::Query>("Q_CEP", "Data_Base");

    // 0 found, -1 not found or not "99999-999", 9 the service or the tables failed.
    int Consulta(const std::string& pCEP);
    // -2 when left without OK; else Consulta of the chosen row's CEP.
    int Pesquisa();
    void Inicializa();
    void SincronizaTabelas();

    void B_LocalizaClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
};

namespace U_CEP {

// The caller's authentication text and description, from the deployment ([cep] hash_aut, info).
std::string HashAut();
std::string Info();

}
