/*
 * Declares a form whose data controls work on the rows of a TF_LiberacaoPreco list, while two
 * queries of its own serve the lookups beside them. LigaDados connects the controls to the list,
 * and the private helpers reach the row through a query reference. The list pointer starts out
 * null, so a list has to be attached before code that goes through it can run. Key, exit and click
 * handlers come in groups, one for each edit or search button.
 */
#pragma once

#include "sales/C_LiberacaoPrecoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "sales/U_LiberacaoPreco.h"

#include <string>
#include <vector>

// "Detalhes da Liberação de Preço": one release of the list, guided from agent to client to table,
// condition and product, with the table price and the commercial agreement it departs from.
class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe {
public:
    explicit TF_LiberacaoPrecoDetalhe(platform::ui::Component* AOwner,
                                      std::string AName = "F_LiberacaoPrecoDetalhe");

    // These references are bound by their initializers, which run in declaration order before the
    // constructor body. They can't be pointed at another object later.
    platform::db::Query& Q_Entidade = Own<platform::db::Query>("Q_Entidade", "Data_Base");
    platform::db::Query& qryAcordoComercial = Own<platform::db::Query>("qryAcordoComercial", "Data_Base");
    // Takes the address of qryAcordoComercial, so it has to stay declared after that query. Moved
    // above it, the initializer would read a reference that isn't bound yet.
    platform::db::DataSource& dsAcordoComercial =
        Own<platform::db::DataSource>("dsAcordoComercial", &qryAcordoComercial);

    // The control pointers have no initializer and hold no usable value until they are assigned.
    // Code that can run during construction must not touch a control before its creation.
    platform::ui::Panel* Panel1;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::DBText* DBText3;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* SpeedButton8;
    platform::ui::DBText* DBText1;
    platform::ui::DBCheckBox* ckhLiberarRede;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::DBText* DBText5;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::DBText* DBText6;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::DBText* DBText2;
    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::GroupBox* gbAcordoComercial;
    platform::ui::Label* dblblDescontoFixo;
    platform::ui::Label* lblVlrValorTabela;
    platform::ui::CheckBox* chkDescontoAcrescido;
    platform::ui::Panel* Panel2;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::Panel* Panel3;
    platform::ui::DBText* DBText4;
    platform::ui::Label* lblPrecoLiberado;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::DBCheckBox* DBChk_VendaLiberada;
    platform::ui::DBText* DBText8;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBCheckBox* cxDBCheckBox1;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBCheckBox* cxDBCheckBox2;
    platform::ui::DBText* DBText7;

    bool Ativo = false;
    bool CondicaoAtiva = true;
    std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;

    // Binds the data controls to the list's rows.
    void LigaDados(TF_LiberacaoPreco& Lista);

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    // F3 clicks the edit's search button while it is enabled.
    void DBEdit3KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Key comes by reference, so a handler can change what its caller goes on to see.
    void DBEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit5KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit6KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit3Exit(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void DBEdit5Exit(platform::ui::Component* Sender);
    void DBEdit6Exit(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void DBDateEdit1Exit(platform::ui::Component* Sender);
    void DBEdit9Exit(platform::ui::Component* Sender);
    void DBEdit4Exit(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void SpeedButton8Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void SpeedButton4Click(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void cxDBCheckBox2Click(platform::ui::Component* Sender);
    void cxDBCheckBox1Click(platform::ui::Component* Sender);

    void PreencheDadosPedido();
    void SugereTabelaCondicao();
    void SugereTabelaPreco();
    void SugereCondicaoPagamento();
    void AtivaCondicao(bool Ativa);
    void AtivaVariacaoUnidade(bool Varia);
    void MostraAcordoComercial();
    // Three doubles stand side by side, so two swapped arguments compile without a warning. Keep
    // the order Acrescido, DescontoFixo, Anterior at the calls.
    void MostraValorTabela(double Acrescido, double DescontoFixo, double Anterior);

private:
    using Variant = platform::text::Variant;
    // Only named here. The methods below take them by const reference, which an incomplete type
    // allows, but the full definitions must come before code that builds one or reads its members.
    struct Entidade;
    struct Pesquisa;
    void CriaChaves();
    void CriaAcordoComercial();
    void CriaPrecos();
    void VerificaEntidade(const Entidade& E);
    void Pesquisar(const Pesquisa& P);
    // The check box's edit and field: enabled and focused when checked, else disabled and zeroed.
    void AtivaValorOpcional(platform::ui::DBCheckBox* Caixa, platform::ui::DBEdit* Edit, const char* Campo);
    void HabilitaChaves(bool Edita);
    void TravaDadosPedido();
    // A const method that still hands out a query open to changes, so being const says nothing
    // about the row staying as it is.
    platform::db::Query& Linha() const;
    bool Editando() const;
    // A plain pointer that doesn't keep the list alive: the list must outlive its use here.
    TF_LiberacaoPreco* Lista = nullptr;
    bool VariaUnidade = false;
};
