#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Config_Boleto;

namespace U_TipoCodBar {

inline constexpr const char* kPadraoExistente =
    "Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.";
inline constexpr const char* kCampoInvalido = "Nome de Campo Inválido!";

// Whether another type of the bank is already its standard one.
bool ExisteOutroPadrao(double CodigoBanco, double IdTipoCodBar);
// A column of the modality table that the dictionary knows; the row's key and its links to the
// title and to the layout are never a layout's target.
bool CampoBoletoValido(const std::string& NomeCampo);
// One above the highest ORDEM of the type's barcode rows, 1 for the first.
int ProximaOrdem(double IdTipoCodBar);
// The type with its field rows for the destination bank, all or nothing; raises on failure.
void CopiaTipoCodBar(double IdTipoCodBarOrigem, double CodigoBancoDestino);
// TipoCodBarPadrao: the bank's standard type, 0 when there is none.
double TipoCodBarPadrao(double CodigoBanco);

}

// The field rows of one barcode type.
class TF_TipoCodBar : public TF_DetailGrid2 {
public:
    explicit TF_TipoCodBar(platform::ui::Component* AOwner);
    ~TF_TipoCodBar() override;

    platform::ui::DBText* DBText_Codigo;
    platform::ui::DBEdit* DBEdit_Descricao;
    platform::ui::DBCheckBox* DBCheckBox_Padrao;
    // The field rows grouped by their layout (DESCRICAO_TIPO); the groups are shown open.
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;
    platform::ui::Button* B_Adiciona;
    platform::ui::Button* B_Modifica;
    platform::ui::Button* B_Exclui;

    platform::db::Query Q_Config_Boleto{"Q_Config_Boleto", "Data_Base"};
    platform::db::UpdateSQL Upd_Config_Boleto{"Upd_Config_Boleto"};
    platform::db::DataSource DS_Config_Boleto{&Q_Config_Boleto};
    TF_Config_Boleto* F_Config_Boleto = nullptr;

    void Liga(platform::db::DataSource& DS_TipoCodBar);
    void FormShow(platform::ui::Component* Sender) override;
    void AbreCampos();
    void ChamaCadastroConfigBoleto(platform::ui::Component* Sender);
    void Q_Config_BoletoAfterInsert(platform::db::Dataset& DataSet);
    void Q_Config_BoletoBeforePost(platform::db::Dataset& DataSet);
};

// One field row of a layout.
class TF_Config_Boleto : public TF_DetailGrid2 {
public:
    explicit TF_Config_Boleto(platform::ui::Component* AOwner);

    platform::ui::DBEdit* DBEdit_Ordem;
    platform::ui::DBEdit* DBEdit_Campo;
    platform::ui::DBEdit* DBEdit_Descricao;
    platform::ui::DBEdit* DBEdit_Posicao;
    platform::ui::DBEdit* DBEdit_Tamanho;
    platform::ui::RadioGroup* RG_Tipo;
    platform::ui::Button* B_Campo;

    void Liga(platform::db::DataSource& DS_Config_Boleto);
    void DBEdit_CampoExit(platform::ui::Component* Sender);
    void DBEdit_CampoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_CampoClick(platform::ui::Component* Sender);
};

// Copies a type with its rows to another bank.
class TF_Copia_Config_Boleto : public TFilter {
public:
    explicit TF_Copia_Config_Boleto(platform::ui::Component* AOwner);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;
    platform::ui::Label* L_BancoOrigem;
    platform::ui::Label* L_TipoCodBarOrigem;
    platform::ui::NumEdit* E_BancoDestino;
    platform::ui::Label* L_NomeBancoDestino;
    platform::ui::Button* B_BancoDestino;

    void E_BancoDestinoExit(platform::ui::Component* Sender);
    void E_BancoDestinoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_BancoDestinoClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
};
