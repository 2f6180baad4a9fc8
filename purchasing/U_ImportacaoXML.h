#pragma once

#include "platform/xml/XMLDoc.h"

#include <string>
#include <vector>

// The supplier-XML import shared by the chooser and the import forms: the document's version and
// route, the reads of its texts and numbers, and the rules that turn them into titles and rows.
namespace U_ImportacaoXML {

// Set by an unattended caller (the list, the Multi CT-e import) after it creates an import form.
extern bool ImportacaoAutomatica;
// Set by the V3 save when closing the new invoice failed.
extern bool ImportadaComInconsistencia;
// The document kind of the loaded XML: "NFe" or "CTe".
extern std::string TipoDocumentoXML;

enum class FormImportacao { PrimeiraGeracao, V2, V3, Recusada };

// The layout version an NF-e's raw text declares; none of them keeps Atual. 4.00 wins over 3.10,
// and 2.00 anywhere routes as 2.00.
std::string VersaoNFe(const std::string& Texto, const std::string& Atual);
// The import form that reads a document of that kind ("NFE" or "CTE") and version.
FormImportacao FormDaVersao(const std::string& Especie, const std::string& Versao);

// The manager settings of TALVO_NFE.PARAMETROS a connection needs, each with the warning of its absence.
struct ConfiguracaoManager {
    const char* coluna;
    const char* mensagem;
};
const std::vector<ConfiguracaoManager>& ConfiguracoesManager();

// "http://" + host + ":" + port, or host + ":" + port when the host already names its scheme.
std::string MontaServerURL(const std::string& Host, const std::string& Porta);
// The manager's error answers raised as errors (a document not found warned of first); an answer without
// "EXCEPTION" passes.
void verificaRetornoManager(const std::string& Texto, const std::string& Delimitador);
extern const char* const kNotaNaoEncontrada;

// "dd/mm/yyyy" from the date-time text of the document ("//" for an empty one). A text that does not begin
// with a date that exists ("ontem", 2018-02-31) raises an error naming its element.
std::string DataDoXML(const std::string& Data, const std::string& Elemento);
// A CT-e Id of 47 characters loses its "CTe".
std::string ChaveCTe(const std::string& Id);
// The number of a document text, point as separator, read exactly; empty is 0. A text that is no
// number raises an error naming its element.
double ValorDoXML(const std::string& Texto, const std::string& Elemento);
// The information block of a CT-e, in its cteProc envelope or bare as carriers send it. A CT-e OS, or a
// root that is no CT-e, raises an error naming it.
platform::xml::IXMLNode InfCTe(const platform::xml::IXMLNode& Raiz);
// The layout version of a CT-e: the envelope's, else the information block's.
std::string VersaoCTe(const platform::xml::IXMLNode& Raiz);
// Whether the CT-e came in its cteProc envelope (the typed bindings read only those).
bool CTeComEnvelope(const platform::xml::IXMLNode& Raiz);
// The refusal of a CT-e layout version that no import form reads.
std::string VersaoCTeNaoSuportada(const std::string& Versao);

// Refuses a document whose structure would be saved wrong, naming what is wrong: an NF-e without items,
// an item without quantity above 0 or without vProd, items whose vProd does not add up to ICMSTot/vProd,
// a missing ICMSTot/vProd or vNF; a CT-e without vPrest/vTPrest. Inf is infNFe or infCte.
void ConfereDocumento(const platform::xml::IXMLNode& Inf, const std::string& Especie);

// The IPI CST of the DE-PARA: without points, zeros to the left up to 3 characters.
std::string CstIpiDePara(const std::string& Cst);
// The quantity in the stock unit: quantity × factor to 3 decimals, halves to even.
double QuantidadeConvertida(double Quantidade, double Fator);

// The series, number and model cut from an access key.
struct DocumentoDaChave {
    std::string serie;
    std::string nota;
    std::string mod;
};
DocumentoDaChave CortaChave(const std::string& Chave);

// An instalment of a carrier's rule, in its order.
struct ParcelaTransportadora {
    int numero = 0;
    double percentual = 0;
    int dias_vencimento = 0;
};
struct TituloGerado {
    double valor = 0;
    int dias_vencimento = 0;
    int aprovado = 0;
};
// The titles of the carrier's rule on Base: criterion "S" gives the last instalment the remainder
// and approves the first of several; values not above 0 make no title.
std::vector<TituloGerado> TitulosTransportadora(double Base, const std::string& Criterio,
                                                const std::vector<ParcelaTransportadora>& Parcelas);

// The element children of Pai from its first child named Nome to its last child.
std::vector<platform::xml::IXMLNode> IrmaosDesde(const platform::xml::IXMLNode& Pai, const std::string& Nome);
// The node at the path of element names under No ("ide/dhEmi"), or null when one is missing.
platform::xml::IXMLNode NoDoCaminho(const platform::xml::IXMLNode& No, const std::string& Caminho);
// The text at that path; empty when missing.
std::string TextoDoCaminho(const platform::xml::IXMLNode& No, const std::string& Caminho);

// The text with accents, symbols and mis-decoded sequences replaced, then trimmed.
std::string RetiraCaracteres(const std::string& Retorno);

}
