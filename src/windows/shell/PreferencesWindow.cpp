#include "windows/shell/PreferencesWindow.h"

#include "app/App.h"
#include "app/OpenDatabase.h"
#include "windows/common/Accessibility.h"
#include "windows/common/Anchors.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <limits>
#include <QPushButton>

namespace {
constexpr QSize kDesignSize(600, 400);

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}
}  // namespace

PreferencesWindow::PreferencesWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("PreferencesWindow"));
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);
  resize(kDesignSize);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  buildControls();

  stUnifuzzPath->setText(app().mUnifuzzPath);
  // An empty field means Tarnwick's own module: the field shows which, greyed.
  stUnifuzzPath->setPlaceholderText(bundledModulePath());
  ckShowSplash->setChecked(app().mShowSplash);
  nameForAccessibility(this);
}

void PreferencesWindow::buildControls() {
  ckShowSplash = new QCheckBox(QStringLiteral("Show Splash"), this);
  ckShowSplash->setObjectName(QStringLiteral("ckShowSplash"));
  ckShowSplash->setGeometry(132, 47, 138, 20);

  pbUnifuzzPath = makeButton(this, QStringLiteral("pbUnifuzzPath"), QStringLiteral("Unifuzz Path"), {20, 79, 100, 20});
  pbUnifuzzPath->setAutoDefault(false);

  stUnifuzzPath = new QLineEdit(this);
  stUnifuzzPath->setObjectName(QStringLiteral("stUnifuzzPath"));
  stUnifuzzPath->setGeometry(132, 77, 352, 22);
  stUnifuzzPath->setMaxLength(std::numeric_limits<int>::max());  // no limit, not Qt's usual 32,767
  QPalette palette = stUnifuzzPath->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  stUnifuzzPath->setPalette(palette);

  CancelButton = makeButton(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), {404, 360, 80, 20});
  CancelButton->setAutoDefault(false);
  OKButton = makeButton(this, QStringLiteral("OKButton"), QStringLiteral("OK"), {496, 360, 80, 20});
  OKButton->setDefault(true);

  auto* anchors = new AnchorKeeper(this, kDesignSize);
  anchors->keep(CancelButton, Qt::RightEdge | Qt::BottomEdge);
  anchors->keep(OKButton, Qt::RightEdge | Qt::BottomEdge);

  setTabOrder(CancelButton, OKButton);
  setTabOrder(OKButton, stUnifuzzPath);
  setTabOrder(stUnifuzzPath, ckShowSplash);
  setTabOrder(ckShowSplash, pbUnifuzzPath);

  connect(pbUnifuzzPath, &QPushButton::clicked, this, &PreferencesWindow::pbUnifuzzPath_Pressed);
  connect(OKButton, &QPushButton::clicked, this, &PreferencesWindow::OKButton_Pressed);
  connect(CancelButton, &QPushButton::clicked, this, &PreferencesWindow::CancelButton_Pressed);
}

void PreferencesWindow::pbUnifuzzPath_Pressed() {
  FileDialogRequest request;
  request.title = QStringLiteral("Select a Unifuzz Module");
  request.prompt = QStringLiteral("Select the module");
  // Before any module was chosen here, the folder of the one in the field.
  const QString current = QDir::fromNativeSeparators(stUnifuzzPath->text());
  request.initialFolder =
      app().startFolder(FolderKind::Module, current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
  const QString suffix = moduleSuffix();
  request.filter = QStringLiteral("Unifuzz Module (*%1)").arg(suffix);
  const QString chosen = app().dialogs().openFile(request);
  if (chosen.isEmpty()) return;
  const QFileInfo file(chosen);
  if (!file.exists()) return;
  app().rememberFolder(FolderKind::Module, chosen);
  stUnifuzzPath->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
}

void PreferencesWindow::OKButton_Pressed() {
  // A path, chosen or typed, is kept only when it is a module that provides
  // RMNOCASE; an empty field is the user's choice of none.
  const QString path = stUnifuzzPath->text();
  if (!path.isEmpty()) {
    const QString problem = moduleProblem(path);
    if (!problem.isEmpty()) {
      app().dialogs().message(QStringLiteral("%1 cannot be used as the RMNOCASE module.\n%2\nChoose an SQLite "
                                             "extension module that provides the RMNOCASE collation.")
                                  .arg(QDir::toNativeSeparators(path), problem));
      return;
    }
  }
  app().mUnifuzzPath = path;
  app().mShowSplash = ckShowSplash->isChecked();
  accept();
  Q_EMIT moduleChosen();
}

void PreferencesWindow::CancelButton_Pressed() { reject(); }
