/*
 * Declares two windows on the same base form, one for the standard products and one for the
 * release sheet that edits prices by product. In both, a query feeds a data source, and the
 * handlers work through those members. The sheet keeps the chosen keys in its v_ fields, which
 * start at 0, while the rows live in Q_Produtos. Four typed keys share one pattern of edit, search
 * button, exit handler and key handler, with Pesquisa as the common search routine.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Produtos Padrão": the products the batch release always lists.
class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5 {
public:
    explicit TF_LiberacaoPrecoProdutoPadrao(platform::ui::Component* AOwner,
                                            std::string AName = "F_LiberacaoPrecoProdutoPadrao");

    platform::db::Query& Q_ProdutosPadrao = Own<platform::db::Query>("Q_ProdutosPadrao", "Data_Base");
    // Members are initialised in declaration order, and this one takes the address of the query,
    // so it has to stay below Q_ProdutosPadrao. The same holds for the other query and data source
    // pairs.
    platform::db::DataSource& DS_ProdutosPadrao = Own<platform::db::DataSource>("DS_ProdutosPadrao", &Q_ProdutosPadrao);
    // The widget pointers have no initialiser and hold no usable value until they are assigned, so
    // code that can run early in construction must not touch them.
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* B_Adiciona;
    platform::ui::Button* B_Exclui;

    void FormShow(platform::ui::Component* Sender) override;
    void B_AdicionaClick(platform::ui::Component* Sender);
    void B_ExcluiClick(platform::ui::Component* Sender);
};

// "Planilha de Liberação": the released prices of many products for one company, client, agent,
// table, condition and period, each posted row written at once.
class TF_LiberacaoPrecoProduto : public TF_Single_Form5 {
public:
    using Variant = platform::text::Variant;
    explicit TF_LiberacaoPrecoProduto(platform::ui::Component* AOwner, std::string AName = "F_LiberacaoPrecoProduto");

    platform::db::Query& QEmpresa = Own<platform::db::Query>("QEmpresa", "Data_Base");
    platform::db::DataSource& DSEmpresa = Own<platform::db::DataSource>("DSEmpresa", &QEmpresa);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_PermissaoUsuario = Own<platform::db::Query>("Q_PermissaoUsuario", "Data_Base");
    platform::db::Query& Q_Entidade = Own<platform::db::Query>("Q_Entidade", "Data_Base");
    platform::db::Query& Q_Produtos = Own<platform::db::Query>("Q_Produtos", "Data_Base");
    platform::db::DataSource& DS_Produtos = Own<platform::db::DataSource>("DS_Produtos", &Q_Produtos);
    platform::db::Query& Q_Atualiza = Own<platform::db::Query>("Q_Atualiza", "Data_Base");

    platform::ui::DBLookupComboBox* dblEmpresa;
    // The next members come in groups of edit, button and label whose numbers do not match:
    // NumEdit2 stands with SpeedButton8 and Label5, NumEdit1 with SpeedButton2 and Label2. Go by
    // the group and not by the number when wiring a handler.
    platform::ui::NumEdit* NumEdit2;
    platform::ui::SpeedButton* SpeedButton8;
    platform::ui::Label* Label5;
    platform::ui::NumEdit* NumEdit1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::Label* Label2;
    platform::ui::Edit* NumEdit3;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::Label* Label6;
    platform::ui::Edit* NumEdit4;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::Label* Label9;
    platform::ui::DateEdit* DateEdit1;
    platform::ui::DateEdit* DateEdit2;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::Button* b_execute;
    platform::ui::CxGrid* cxGrid3;
    platform::ui::CxGridDBTableView* DTVProduto;
    platform::ui::CxGridDBColumn* DTVProdutoPESO_MINIMO;
    platform::ui::Button* B_Adiciona;
    platform::ui::Button* B_Exclui;
    platform::ui::Button* b_produtos;
    platform::ui::Panel* Panel1;
    platform::ui::Label* Label10;

    // The codes are held as double, which keeps whole numbers exact up to 9007199254740992. They
    // start at 0, so a 0 cannot be told from a key that was not filled in; EmpresaSelecionada
    // returns a Variant and can answer Null instead.
    double v_codigo_empresa = 0;
    double v_codigo_cliente = 0;
    double v_codigo_representante = 0;
    double v_sequencial_tabela_preco = 0;
    double v_sequencial_condicao_pagamento = 0;
    double v_variacao_unidade_vendida = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void b_executeClick(platform::ui::Component* Sender);
    void NumEdit2Exit(platform::ui::Component* Sender);
    void NumEdit1Exit(platform::ui::Component* Sender);
    void NumEdit3Exit(platform::ui::Component* Sender);
    void NumEdit4Exit(platform::ui::Component* Sender);
    void SpeedButton8Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void SpeedButton4Click(platform::ui::Component* Sender);
    void CheckBox1Click(platform::ui::Component* Sender);
    // The five dataset handlers take no argument and therefore work on the Q_Produtos member
    // itself. An event that passes a Dataset has to be bound through a lambda that drops it.
    void Q_ProdutosBeforeOpen();
    void Q_ProdutosAfterOpen();
    void Q_ProdutosAfterInsert();
    void Q_ProdutosAfterScroll();
    void Q_ProdutosBeforePost();
    void B_AdicionaClick(platform::ui::Component* Sender);
    void B_ExcluiClick(platform::ui::Component* Sender);
    void b_produtosClick(platform::ui::Component* Sender);
    void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick();
    void BuscaPrecoProduto();
    // The cell value arrives as a const Variant: it can be Null, so test it before using it as a
    // number, and it cannot be corrected through this parameter.
    void DTVProdutoPESO_MINIMOPropertiesValidate(const Variant& Valor);
    void DTVProdutoCODIGO_PRODUTOPropertiesValidate(const Variant& Valor);
    void dblEmpresaClick();
    // F3 clicks the edit's search button while it is enabled.
    void NumEdit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Key is passed by reference, so a handler can change the key that its caller goes on to see.
    void NumEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void NumEdit3KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void NumEdit4KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DTVProdutoFocusedRecordChanged();
    void DTVProdutoFocusedItemChanged();
    // Tab or Enter in the "Comissão" cell of a row being inserted posts it and starts the next
    // (bound to the grid's key press: the window reports no key release).
    void FormKeyUp(const platform::ui::CxGridDBColumn& Coluna, int& Key);
    void B_SairClick(platform::ui::Component* Sender) override;

    // The company in the box; Null before its list is read.
    Variant EmpresaSelecionada() const;

private:
    void CriaCabecalho();
    void CriaGrade();
    void CriaBotoes();
    bool ChavesEscolhidas() const;
    void PostaPendente();
    int LiberarPorQuantidade() const;
    void AtualizaColunaQuantidade();
    // Unlike ChavesEscolhidas this is not const, so a call may change the form and should not be
    // repeated as if it were a plain test.
    bool ForaFaixa();
    void GravaLiberacao(bool ForaAlcada);
    void AbreParametros();
    // Saida is a pointer to a member function, called as (this->*Saida)(Sender). The four NumEdit
    // exit handlers have the matching signature, so a search can end in the same code as leaving
    // the edit by hand.
    void Pesquisa(platform::ui::CustomEdit* Edit, const std::string& SQL, int Retorno, int Campo,
                  void (TF_LiberacaoPrecoProduto::*Saida)(platform::ui::Component*));
};

// These lines only declare the pointers, which need one definition each in a source file. The
// pointer exists for the whole run but the window need not, so make sure it has been created
// before using it.
extern TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto;
extern TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao;
