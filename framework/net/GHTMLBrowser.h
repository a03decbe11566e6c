// Hands web addresses to the system's web browser, mail addresses to its mail program, and
// opens local documents at an anchor. Requests travel as messages posted to the browser
// ("openURL", "mailTo"), so a click returns at once. Programs are started with an argument
// vector, never through a command shell; a hand-off that opened nothing answers false.
// Main thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"

class CmContainer;
class FNPath;

class GHTMLBrowser : public CmObject {
public:
  // How the browser program is found (Windows): 1 the program registered for ".htm"
  // files, 2 and 3 none (the system opens addresses), others the registry's
  // "HtmlDefBrowser" command.
  explicit GHTMLBrowser(int32 kind = 0);
  GHTMLBrowser(const GHTMLBrowser&) = delete;
  GHTMLBrowser& operator=(const GHTMLBrowser&) = delete;
  ~GHTMLBrowser() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return nullptr; }

  // The process-wide browser that link views use (a reference held; null lets it go).
  static GHTMLBrowser* getGlobal();
  static void setGlobal(GHTMLBrowser* browser);

  // An object asked first for every address: it gets the message "openURL" with the
  // string "address" and answers non-zero when it handled it.
  void setAddressHook(CmObject* hook);
  bool open(const char* address);
  // Opens the file (at the anchor, when given); a missing file is reported by an alert.
  bool openFile(const FNPath& path, const char* anchor);
  void postOpenUrl(const char* address);
  void postMailTo(const char* address);
  int32 handleMessage(FMessage& message) override;
  // Composes a mail in the system's mail program; attachments: the native paths among
  // the container's first entries. False when nothing was handed over.
  bool sendMail(const char* address, const char* subject, const char* text,
                const CmContainer* attachments);

  int32 getKind() const { return kind_; }
  const FString& getBrowserCommand() const { return command_; }
  // "mailto:", the recipient, and "?subject=...&body=..." with both percent-encoded.
  static FString mailAddress(const char* address, const char* subject, const char* text);

private:
  bool askHook(const char* address);
  // Platform bodies.
  void findBrowserCommand();
  bool openNative(const char* address);
  bool openFileNative(const FNPath& path, const char* anchor);
  bool sendMailNative(const char* address, const char* subject, const char* text,
                      const CmContainer* attachments);

  int32 kind_;
  char applicationFolder_[2048] = {};
  FString command_;
  CmObject* hook_ = nullptr;
};
