#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "app/widgets/drop_down_list.h"
#include "bounded_spin_box.h"
#include "color_square.h"
#include "page_helpers.h"
#include "settings_pages.h"

namespace app {

MapsPage::MapsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsMaps"));
    cbbServer_ = NamedList(this, "cbbServer", MapServerNames());
    cbbLanguageNames_ = Named(new DropDownList(25, this), "cbbLanguageNames");
    cbbLanguageNames_->addItems(MapLanguageNameList());
    chkAutoUpdateTileVer_ =
        NamedCheck(this, "chkAutoUpdateTileVer",
                   QStringLiteral("自动更新地图版本（减小地图版本号，可下载历史地图）"));
    edtRoadMapTileVer_ = NamedDigitsEdit(this, "edtRoadMapTileVer");
    edtSatMapTileVer_ = NamedDigitsEdit(this, "edtSatMapTileVer");
    edtBNormalUDT_ = Named(new QLineEdit(this), "edtBNormalUDT");
    edtBSatelliteUDT_ = Named(new QLineEdit(this), "edtBSatelliteUDT");
    chkShowCopyright_ =
        NamedCheck(this, "chkShowCopyright", QStringLiteral("地图左下角显示版权信息"));
    chkShowAreaLabel_ =
        NamedCheck(this, "chkShowAreaLabel", QStringLiteral("显示矩形、多边形面积标签"));
    chkShowCurrentLocationBar_ =
        NamedCheck(this, "chkShowCurrentLocationBar", QStringLiteral("显示当前位置"));

    auto* grpColor =
        Named(new QGroupBox(QStringLiteral("线段、矩形、圆形、多边形设置"), this), "grpColor");
    shpPolygonStrokeColor_ = Named(new ColorSquare(grpColor), "shpPolygonStrokeColor");
    sePolygonStrokeOpacity_ =
        Named(new BoundedSpinBox(kOpacityBounds, grpColor), "sePolygonStrokeOpacity");
    sePolygonStrokeWeight_ =
        Named(new BoundedSpinBox(kStrokeWeightBounds, grpColor), "sePolygonStrokeWeight");
    shpPolygonFillColor_ = Named(new ColorSquare(grpColor), "shpPolygonFillColor");
    sePolygonFillOpacity_ =
        Named(new BoundedSpinBox(kOpacityBounds, grpColor), "sePolygonFillOpacity");
    sePolygonStrokeOpacity_->setSuffix(QStringLiteral("%"));
    sePolygonFillOpacity_->setSuffix(QStringLiteral("%"));
    // Two columns in the group and in the version rows: the page is the dialog's longest.
    auto* colors = new QGridLayout(grpColor);
    colors->setContentsMargins(6, 4, 6, 4);
    colors->setVerticalSpacing(kPageSpacing);
    colors->addWidget(BuddyLabel(grpColor, QStringLiteral("边线颜色"), shpPolygonStrokeColor_), 0,
                      0);
    colors->addWidget(shpPolygonStrokeColor_, 0, 1);
    colors->addWidget(BuddyLabel(grpColor, QStringLiteral("边线透明度"), sePolygonStrokeOpacity_),
                      0, 2);
    colors->addWidget(sePolygonStrokeOpacity_, 0, 3);
    colors->addWidget(BuddyLabel(grpColor, QStringLiteral("填充颜色"), shpPolygonFillColor_), 1, 0);
    colors->addWidget(shpPolygonFillColor_, 1, 1);
    colors->addWidget(BuddyLabel(grpColor, QStringLiteral("填充透明度"), sePolygonFillOpacity_), 1,
                      2);
    colors->addWidget(sePolygonFillOpacity_, 1, 3);
    colors->addWidget(BuddyLabel(grpColor, QStringLiteral("边线宽度"), sePolygonStrokeWeight_), 2,
                      2);
    colors->addWidget(sePolygonStrokeWeight_, 2, 3);
    colors->setColumnStretch(1, 1);
    colors->setColumnStretch(3, 1);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(kPageSpacing);
    grid->addWidget(BuddyLabel(this, QStringLiteral("地图服务器"), cbbServer_), 0, 0);
    grid->addWidget(cbbServer_, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(this, QStringLiteral("地图语言"), cbbLanguageNames_), 1, 0);
    grid->addWidget(cbbLanguageNames_, 1, 1, 1, 3);
    grid->addWidget(chkAutoUpdateTileVer_, 2, 0, 1, 4);
    grid->addWidget(BuddyLabel(this, QStringLiteral("谷歌地图"), edtRoadMapTileVer_), 3, 0);
    grid->addWidget(edtRoadMapTileVer_, 3, 1);
    grid->addWidget(BuddyLabel(this, QStringLiteral("谷歌卫星图"), edtSatMapTileVer_), 3, 2);
    grid->addWidget(edtSatMapTileVer_, 3, 3);
    grid->addWidget(BuddyLabel(this, QStringLiteral("百度地图"), edtBNormalUDT_), 4, 0);
    grid->addWidget(edtBNormalUDT_, 4, 1);
    grid->addWidget(BuddyLabel(this, QStringLiteral("百度卫星图"), edtBSatelliteUDT_), 4, 2);
    grid->addWidget(edtBSatelliteUDT_, 4, 3);
    grid->addWidget(chkShowCopyright_, 5, 0, 1, 2);
    grid->addWidget(chkShowCurrentLocationBar_, 5, 2, 1, 2);
    grid->addWidget(chkShowAreaLabel_, 6, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPageSpacing);
    layout->addLayout(grid);
    layout->addWidget(grpColor);
    layout->addStretch();
    connect(chkAutoUpdateTileVer_, &QCheckBox::toggled, this, &MapsPage::chkAutoUpdateTileVerClick);
    connect(edtRoadMapTileVer_, &QLineEdit::textEdited, this, &MapsPage::tileVersionEdited);
    connect(edtSatMapTileVer_, &QLineEdit::textEdited, this, &MapsPage::tileVersionEdited);
}

void MapsPage::Show(const SettingsForm& form) {
    cbbServer_->setCurrentIndex(form.mapSeverIndex);
    cbbLanguageNames_->setCurrentIndex(form.languageIndex);
    chkAutoUpdateTileVer_->setChecked(form.autoUpdateTileVer);
    edtRoadMapTileVer_->setText(form.roadMapTileVer);
    edtSatMapTileVer_->setText(form.satMapTileVer);
    edtBNormalUDT_->setText(form.bNormalUDT);
    edtBSatelliteUDT_->setText(form.bSatelliteUDT);
    chkShowCopyright_->setChecked(form.showCopyright);
    chkShowAreaLabel_->setChecked(form.showAreaLabel);
    chkShowCurrentLocationBar_->setChecked(form.showCurrentLocationBar);
    shpPolygonStrokeColor_->SetColorText(form.polygonStrokeColor);
    sePolygonStrokeOpacity_->setValue(form.polygonStrokeOpacity);
    sePolygonStrokeWeight_->setValue(form.polygonStrokeWeight);
    shpPolygonFillColor_->SetColorText(form.polygonFillColor);
    sePolygonFillOpacity_->setValue(form.polygonFillOpacity);
    chkAutoUpdateTileVerClick();
}

void MapsPage::Collect(SettingsForm& form) const {
    form.mapSeverIndex = cbbServer_->currentIndex();
    form.languageIndex = cbbLanguageNames_->currentIndex();
    form.autoUpdateTileVer = chkAutoUpdateTileVer_->isChecked();
    form.roadMapTileVer = edtRoadMapTileVer_->text();
    form.satMapTileVer = edtSatMapTileVer_->text();
    form.showCopyright = chkShowCopyright_->isChecked();
    form.showAreaLabel = chkShowAreaLabel_->isChecked();
    form.showCurrentLocationBar = chkShowCurrentLocationBar_->isChecked();
    form.polygonStrokeColor = shpPolygonStrokeColor_->ColorText();
    form.polygonStrokeOpacity = SpinValue(sePolygonStrokeOpacity_);
    form.polygonStrokeWeight = SpinValue(sePolygonStrokeWeight_);
    form.polygonFillColor = shpPolygonFillColor_->ColorText();
    form.polygonFillOpacity = SpinValue(sePolygonFillOpacity_);
}

void MapsPage::chkAutoUpdateTileVerClick() {
    const bool editable = !chkAutoUpdateTileVer_->isChecked();
    edtRoadMapTileVer_->setEnabled(editable);
    edtSatMapTileVer_->setEnabled(editable);
}

}  // namespace app
