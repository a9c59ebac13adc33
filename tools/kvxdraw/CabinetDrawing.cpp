/*
 * Paints one equipment-cabinet picture onto an opaque white image. DrawCabinet builds a
 * CabinetPainter, whose constructor picks a palette and runs Layout; Layout fixes the shared
 * geometry (front, body, depth offsets, rack ears, shadow height) that every later drawing step
 * reads. Draw then paints the floor shadow, the angled depth faces, the body face, and one front
 * decoration chosen by form and family. The decoration methods combine small helpers (doors,
 * vents, plates, displays, LEDs, drawers), which set their own pen and brush on the shared
 * painter. Layout must run before any drawing step, and the painting order decides what covers
 * what.
 */
#include "CabinetDrawing.h"

#include "PaintKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace kvxdraw {
namespace {

// Filled by aggregate initialisation: the two palettes below list their fifteen colours in exactly
// this field order, so reordering or inserting fields silently reassigns every colour after the
// change.
struct Palette {
    QColor bodyLight, bodyDark; // front face, left to right
    QColor top, side;           // depth faces of the angled view
    QColor edge;                // outlines
    QColor capTop, capBottom;   // the top cap and the rack ears
    QColor plinth;
    QColor slot, slotLight; // a ventilation slot and the lit lip below it
    QColor plateTop, plateBottom, plateBorder, plateText;
    QColor seam; // door gaps and drawer joints
};

// Used for every family except Battery, as chosen in the CabinetPainter constructor.
const Palette DarkCabinet{
    {0x4d, 0x54, 0x5c}, {0x2f, 0x34, 0x39}, {0x72, 0x7a, 0x83}, {0x22, 0x26, 0x2a}, {0x15, 0x18, 0x1b},
    {0x5e, 0x66, 0x6e}, {0x3c, 0x42, 0x48}, {0x1c, 0x1f, 0x23}, {0x10, 0x12, 0x15}, {0x63, 0x6b, 0x73},
    {0xf1, 0xf3, 0xf5}, {0xc4, 0xc9, 0xce}, {0x86, 0x8e, 0x96}, {0x1b, 0x2a, 0x3a}, {0x18, 0x1b, 0x1f},
};

// Used only for the Battery family; its plate colours are dark with light text, the reverse of the
// dark palette.
const Palette LightCabinet{
    {0xeb, 0xee, 0xf1}, {0xc6, 0xcc, 0xd2}, {0xf7, 0xf8, 0xf9}, {0xa7, 0xaf, 0xb7}, {0x7a, 0x83, 0x8c},
    {0xd9, 0xdd, 0xe1}, {0xbc, 0xc2, 0xc8}, {0x7d, 0x86, 0x8f}, {0x8c, 0x94, 0x9c}, {0xfa, 0xfb, 0xfc},
    {0x3a, 0x46, 0x52}, {0x24, 0x2e, 0x38}, {0x16, 0x1d, 0x24}, {0xf4, 0xf7, 0xfa}, {0x95, 0x9d, 0xa5},
};

// Wraps std::clamp, which needs low not above high; every constant pair passed in this file keeps
// that order.
qreal Clamp(qreal value, qreal low, qreal high) {
    return std::clamp(value, low, high);
}

// Pixel-aligned sizes keep thin lines crisp instead of smeared over two pixel rows.
qreal Px(qreal value) {
    // Rounds halves away from zero, so 4.5 becomes 5 and 3.49 becomes 3.
    return std::round(value);
}

// Holds a reference to the caller's painter, which must outlive it, plus copies of the look and
// label. The geometry fields are set once by Layout, and each Draw step reads them without
// changing them.
class CabinetPainter {
public:
    // Layout runs here so that all geometry fields are filled before Draw can be called.
    CabinetPainter(QPainter& painter, const CabinetLook& look, const QSize& size, const QString& label)
        : p(painter), look(look), label(label),
          pal(look.family == CabinetFamily::Battery ? LightCabinet : DarkCabinet) {
        Layout(size);
    }

    // The shadow goes first so everything else covers it, and the depth faces go before the body
    // so the body outline sits on top of their shared edges. Form is tested before family: a rack
    // of any family takes DrawRackFront, so a modular rack is drawn like an inverter rack.
    void Draw() {
        // The shadow starts a fifth of the depth left of the body and is 1.4 depths wider, so it
        // also reaches under the side face. It is 2.2 shadow heights tall from one shadow height
        // above the front's bottom, so it runs slightly past the image edge and is clipped there.
        DrawFloorShadow(p,
                        QRectF(body.left() - depthX * 0.2, front.bottom() - shadowHeight,
                               body.width() + depthX * 1.4, shadowHeight * 2.2),
                        look.family == CabinetFamily::Battery ? 55 : 75);
        DrawDepthFaces();
        DrawBodyFace();
        if (look.form == CabinetForm::Rack) {
            DrawRackEars();
            DrawRackFront();
        } else if (look.family == CabinetFamily::Modular) {
            DrawModularTowerFront();
        } else if (look.family == CabinetFamily::Battery) {
            DrawBatteryTowerFront();
        } else {
            DrawTowerFront();
        }
    }

private:
    // Example, angled tower at 200x400: shadowHeight 10, depthX Px(26)=26, depthY 13, frontHeight
    // 400-10-2-13=375, ear 0, front and body (2,15,170,375), radius clamp(4.25) to 4. Example,
    // angled rack at 400x120: shadowHeight 6, depthY 12, depthX 18, frontHeight 100, ear 22, extra
    // 0, front (2,14,396,100), body (24,14,352,100). In the front view depthX and depthY keep
    // their zero defaults.
    void Layout(const QSize& size) {
        const qreal w = size.width();
        const qreal h = size.height();
        const qreal margin = 2;
        const bool tower = look.form == CabinetForm::Tower;
        shadowHeight = Px(Clamp(std::min(w, h) * 0.05, 3, 10));
        // Towers take their depth from the width and slant at 2:1. Racks are wide and flat, so
        // they take it from the height and slant at 3:2.
        if (look.view == CabinetView::Angled) {
            if (tower) {
                depthX = Px(Clamp(w * 0.13, 6, 36));
                depthY = Px(depthX * 0.5);
            } else {
                depthY = Px(Clamp(h * 0.1, 4, 12));
                depthX = Px(depthY * 1.5);
            }
        }
        // The front face is what is left after the top margin, the top depth face above it and the
        // shadow band below.
        const qreal frontHeight = h - shadowHeight - margin - depthY;
        // Only racks have ears; the front's height sets their width within 10 to 22 px.
        ear = tower ? 0 : Px(Clamp(frontHeight * 0.28, 10, 22));
        // The depth faces hang off the chassis, behind the rack ears, so they only need the room the
        // ears do not already give them.
        const qreal extra = tower ? depthX : std::max<qreal>(0, depthX - ear);
        // The front is pushed down by depthY so the top depth face fits above it, and narrowed by
        // extra so the side face fits to its right.
        front = QRectF(margin, margin + depthY, w - 2 * margin - extra, frontHeight);
        body = front.adjusted(ear, 0, -ear, 0);
        // Towers get a corner radius that grows with width up to 4 px; racks keep a tight 1.5 px.
        radius = tower ? Clamp(body.width() * 0.025, 1.5, 4) : 1.5;
    }

    // The faces hang off body rather than front, so rack ears get no depth faces. Qt's y grows
    // downward, so back points right and up.
    void DrawDepthFaces() {
        if (look.view != CabinetView::Angled) {
            return;
        }
        const QPointF back(depthX, -depthY);
        p.setPen(QPen(pal.edge, 1));

        // The top face darkens along the slant toward the rear edge.
        QLinearGradient topShade(body.topLeft(), body.topLeft() + back);
        topShade.setColorAt(0, pal.top);
        topShade.setColorAt(1, pal.top.darker(112));
        p.setBrush(topShade);
        p.drawPolygon(
            QPolygonF({body.topLeft(), body.topRight(), body.topRight() + back, body.topLeft() + back}));

        // The side face shades across its width only, and more strongly than the top, so it reads
        // as the face turned away from the light.
        QLinearGradient sideShade(body.topRight(), body.topRight() + QPointF(depthX, 0));
        sideShade.setColorAt(0, pal.side);
        sideShade.setColorAt(1, pal.side.darker(125));
        p.setBrush(sideShade);
        p.drawPolygon(QPolygonF(
            {body.topRight(), body.topRight() + back, body.bottomRight() + back, body.bottomRight()}));
    }

    // The same rounded path is painted three times: the base gradient, a translucent sheen over
    // it, then the outline. The pen is cleared first so the two fills draw no stroke.
    void DrawBodyFace() {
        QPainterPath outline;
        outline.addRoundedRect(body, radius, radius);
        QLinearGradient shade(body.topLeft(), body.topRight());
        shade.setColorAt(0, pal.bodyLight);
        shade.setColorAt(1, pal.bodyDark);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPath(outline);

        // Light from the upper left: a sheen that fades out before the middle of the face.
        QLinearGradient sheen(body.topLeft(), body.topLeft() + QPointF(0, std::min(body.height(), 160.0)));
        sheen.setColorAt(0, QColor(255, 255, 255, 34));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(sheen);
        p.drawPath(outline);

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.edge, 1));
        p.drawPath(outline);
        if (look.view == CabinetView::Angled) {
            // The lit corner where the front turns into the side.
            p.setPen(QPen(QColor(255, 255, 255, 60), 1));
            // The line sits half a pixel inside the right edge so a 1 px pen covers one pixel
            // column, and stops a pixel short at both ends to stay clear of the rounded corners.
            p.drawLine(body.topRight() + QPointF(-0.5, 1), body.bottomRight() + QPointF(-0.5, -1));
        }
    }

    // Tower cabinets: a cap on top and a plinth at the bottom, the rest is the face to decorate.
    QRectF DrawCapAndPlinth() {
        // Example: a body 375 px tall gets cap Px(clamp(13.1,4,12))=12 and plinth
        // Px(clamp(16.9,5,16))=16.
        const qreal cap = Px(Clamp(body.height() * 0.035, 4, 12));
        const qreal plinth = Px(Clamp(body.height() * 0.045, 5, 16));
        QPainterPath outline;
        outline.addRoundedRect(body, radius, radius);
        p.save();
        // Clipping to the rounded outline lets plain rectangle fills take the face's rounded
        // corners. save/restore drops the clip again before the outline is redrawn, so the full
        // stroke lands over the band edges.
        p.setClipPath(outline);
        const QRectF capRect(body.left(), body.top(), body.width(), cap);
        QLinearGradient capShade(capRect.topLeft(), capRect.bottomLeft());
        capShade.setColorAt(0, pal.capTop);
        capShade.setColorAt(1, pal.capBottom);
        p.fillRect(capRect, capShade);
        // The seam overlaps the cap's last row, and the plinth gets a seam with a faint lit row
        // just under it.
        p.fillRect(QRectF(body.left(), capRect.bottom() - 1, body.width(), 1), pal.seam);
        const QRectF plinthRect(body.left(), body.bottom() - plinth, body.width(), plinth);
        p.fillRect(plinthRect, pal.plinth);
        p.fillRect(QRectF(body.left(), plinthRect.top(), body.width(), 1), pal.seam);
        p.fillRect(QRectF(body.left(), plinthRect.top() + 1, body.width(), 1), QColor(255, 255, 255, 40));
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.edge, 1));
        p.drawPath(outline);
        // The band between the cap's bottom and the plinth's top; the tower front methods lay
        // everything out inside it.
        return QRectF(body.left(), capRect.bottom(), body.width(), plinthRect.top() - capRect.bottom());
    }

    // A door: a dark gap around it and a lit inner edge, so it reads as a pressed-in panel.
    void DrawDoor(const QRectF& door) {
        // No brush is set, so the face shows through the door; only the gap and the inner
        // highlight are drawn.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.seam, 1));
        p.drawRoundedRect(door, 1.5, 1.5);
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        p.drawRoundedRect(door.adjusted(1, 1, -1, -1), 1, 1);
    }

    void DrawHandle(const QPointF& centre, qreal length, qreal thickness) {
        // The bar is centred on centre. A radius of half the thickness gives it fully rounded
        // ends.
        const QRectF bar(centre.x() - thickness / 2, centre.y() - length / 2, thickness, length);
        FillRoundedHorizontal(p, bar, thickness / 2, QColor(0xd5, 0xda, 0xdf), QColor(0x7b, 0x83, 0x8b),
                              QColor(0x14, 0x17, 0x1a));
    }

    void DrawHorizontalHandle(const QPointF& centre, qreal length, qreal thickness) {
        // The same as DrawHandle with length and thickness swapped, and with darker colours.
        const QRectF bar(centre.x() - length / 2, centre.y() - thickness / 2, length, thickness);
        FillRoundedVertical(p, bar, thickness / 2, QColor(0x6b, 0x74, 0x7d), QColor(0x33, 0x39, 0x3f),
                            QColor(0x22, 0x27, 0x2c));
    }

    void DrawLed(const QPointF& centre, qreal diameter, const QColor& colour) {
        p.setPen(QPen(QColor(0, 0, 0, 120), 0.8));
        p.setBrush(colour);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        // The highlight is a smaller disc offset up and left, matching the upper-left light used
        // by the sheen.
        p.drawEllipse(centre + QPointF(-diameter * 0.15, -diameter * 0.15), diameter * 0.16, diameter * 0.16);
    }

    // The display: a dark bezel, a blue screen with a few lines of status text suggested by bars.
    void DrawDisplay(const QRectF& r) {
        FillRoundedVertical(p, r, 2, QColor(0x20, 0x24, 0x28), QColor(0x0c, 0x0e, 0x10),
                            QColor(0x05, 0x06, 0x07));
        // Example: a 24 px bezel gets an inset of clamp(3.36,2,5)=3.36 on each side.
        const qreal inset = Clamp(r.height() * 0.14, 2, 5);
        const QRectF screen = r.adjusted(inset, inset, -inset, -inset);
        QLinearGradient glow(screen.topLeft(), screen.bottomRight());
        glow.setColorAt(0, QColor(0x2a, 0x86, 0xc0));
        glow.setColorAt(1, QColor(0x0d, 0x3b, 0x5c));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRect(screen);
        // The bars sit at even fractions of the screen height. With 3 lines they fall at 1/4, 2/4
        // and 3/4, and there are never more than the three lengths listed. Example: a 20 px screen
        // gives 3 lines, 2.4 px thick, with a pitch of 5.
        const int lines = screen.height() >= 18 ? 3 : 2;
        const qreal lineHeight = Clamp(screen.height() * 0.12, 1, 3);
        const qreal pitch = screen.height() / (lines + 1);
        const qreal lengths[] = {0.62, 0.82, 0.45};
        p.setBrush(QColor(0xcf, 0xee, 0xff, 210));
        for (int i = 0; i < lines; ++i) {
            const qreal y = screen.top() + pitch * (i + 1) - lineHeight / 2;
            p.drawRect(QRectF(screen.left() + screen.width() * 0.1, y, screen.width() * 0.8 * lengths[i],
                              lineHeight));
        }
    }

    // Ventilation: rows of slotArea, each a dark groove with a lit lip below. Wide blocks are split in
    // columns as real grilles are.
    void DrawVents(const QRectF& block, qreal slotHeight) {
        // Blocks under 8 px wide, or shorter than two slots, get no grille. This also covers the
        // negative heights that crowded tower faces can pass in.
        if (block.width() < 8 || block.height() < slotHeight * 2) {
            return;
        }
        // The pitch is at least three slot heights and at least slot+3. Example: a 100 px block
        // with 2 px slots gives pitch 6, rows int(98/6)+1=17, a span of 16*6+2=98 and a top offset
        // of 1.
        const qreal pitch = Px(std::max<qreal>(slotHeight * 3, slotHeight + 3));
        const int rows = static_cast<int>((block.height() - slotHeight) / pitch) + 1;
        // Blocks over 110 px wide get two columns, and over 240 px three, separated by a gap of 4
        // to 12 px.
        const int columns = block.width() > 240 ? 3 : (block.width() > 110 ? 2 : 1);
        const qreal gap = Clamp(block.width() * 0.05, 4, 12);
        const qreal columnWidth = (block.width() - gap * (columns - 1)) / columns;
        const qreal top = block.top() + Px((block.height() - ((rows - 1) * pitch + slotHeight)) / 2);
        p.setPen(Qt::NoPen);
        for (int c = 0; c < columns; ++c) {
            const qreal left = block.left() + c * (columnWidth + gap);
            for (int r = 0; r < rows; ++r) {
                const QRectF slot(left, top + r * pitch, columnWidth, slotHeight);
                // The lip is drawn one pixel lower first and the groove over it, so only a 1 px
                // lit edge shows under each groove.
                p.setBrush(pal.slotLight);
                p.drawRoundedRect(slot.translated(0, 1), slotHeight / 2, slotHeight / 2);
                p.setBrush(pal.slot);
                p.drawRoundedRect(slot, slotHeight / 2, slotHeight / 2);
            }
        }
    }

    // Short upright slits in a row, as on drawer and module fronts.
    void DrawSlits(const QRectF& row, const QColor& colour) {
        // The slits are 1.5 px wide on a pitch of 3 to 5 px. A row that fits fewer than two is
        // left blank.
        const qreal pitch = Clamp(row.height() * 0.6, 3, 5);
        const int count = static_cast<int>(row.width() / pitch);
        if (count < 2) {
            return;
        }
        // This centres the run, whose width is (count-1)*pitch+1.5. Example: a row 60 wide and 6
        // high gives pitch 3.6, count 16, a run of 55.5 and a left offset of 2.25.
        const qreal left = row.left() + (row.width() - (count - 1) * pitch - 1.5) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int i = 0; i < count; ++i) {
            p.drawRoundedRect(QRectF(left + i * pitch, row.top(), 1.5, row.height()), 0.75, 0.75);
        }
    }

    void DrawAccentLine(qreal left, qreal right, qreal y, qreal thickness) {
        QLinearGradient shade(QPointF(left, 0), QPointF(right, 0));
        shade.setColorAt(0, BrandBlue.lighter(125));
        shade.setColorAt(1, BrandBlue.darker(115));
        // A plain rectangle of the full thickness, shaded horizontally from a lighter to a darker
        // brand blue.
        p.fillRect(QRectF(left, y, right - left, thickness), shade);
    }

    void DrawPlate(const QRectF& plate) {
        FillRoundedVertical(p, plate, 1.5, pal.plateTop, pal.plateBottom, pal.plateBorder);
        // The font is fitted to a box narrower and shorter than the plate. The text is then
        // centred on the whole plate, which leaves an even margin around it.
        const QSizeF room(plate.width() - Clamp(plate.height() * 0.6, 4, 12), plate.height() * 0.78);
        p.setFont(FitFont(label, room, true, static_cast<int>(plate.height() * 0.62)));
        p.setPen(pal.plateText);
        p.drawText(plate, Qt::AlignCenter, label);
    }

    void DrawBatterySymbol(const QRectF& r) {
        const qreal stroke = Clamp(r.height() * 0.1, 1.2, 3);
        // The cell takes 90% of the width and the nub sits just right of it, so the symbol spans
        // 98% of r.
        const QRectF cell(r.left(), r.top(), r.width() * 0.9, r.height());
        const QRectF nub(cell.right(), r.top() + r.height() * 0.3, r.width() * 0.08, r.height() * 0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2c, 0x3e, 0x50));
        // The nub is drawn before the cell, so the cell's stroke covers their joint.
        p.drawRoundedRect(nub, stroke * 0.5, stroke * 0.5);
        p.setPen(QPen(QColor(0x2c, 0x3e, 0x50), stroke));
        p.setBrush(Qt::white);
        p.drawRoundedRect(cell, stroke * 1.2, stroke * 1.2);
        // The charge area is inset 1.6 strokes inside the cell and split into three equal bars
        // with gaps of at least 1 px.
        const QRectF charge = cell.adjusted(stroke * 1.6, stroke * 1.6, -stroke * 1.6, -stroke * 1.6);
        const int bars = 3;
        const qreal gap = std::max<qreal>(1, charge.width() * 0.06);
        const qreal barWidth = (charge.width() - gap * (bars - 1)) / bars;
        for (int i = 0; i < bars; ++i) {
            const QRectF bar(charge.left() + i * (barWidth + gap), charge.top(), barWidth, charge.height());
            FillRoundedVertical(p, bar, 0.8, QColor(0x4c, 0xc0, 0x6a), QColor(0x2a, 0x8a, 0x44), QColor());
        }
    }

    void DrawPowerButton(const QPointF& centre, qreal diameter) {
        p.setPen(QPen(QColor(0x0c, 0x0e, 0x10), 1));
        QLinearGradient shade(centre - QPointF(0, diameter / 2), centre + QPointF(0, diameter / 2));
        shade.setColorAt(0, QColor(0x6c, 0x74, 0x7c));
        shade.setColorAt(1, QColor(0x3a, 0x40, 0x46));
        p.setBrush(shade);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
        const qreal r = diameter * 0.26;
        p.setPen(QPen(BrandBlueLight, std::max<qreal>(1, diameter * 0.09), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, counterclockwise from three o'clock. Starting
        // at 120 and sweeping 300 leaves a gap from 60 to 120 degrees, centred at the top, and the
        // vertical stroke runs through that gap into the ring.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 120 * 16, 300 * 16);
        p.drawLine(centre + QPointF(0, -r * 1.25), centre + QPointF(0, -r * 0.2));
    }

    // Display with its status LEDs to the right; returns the rectangle both take.
    QRectF DrawControls(const QPointF& topLeft, qreal displayWidth, qreal displayHeight) {
        // The display rectangle is pixel-aligned so its bezel edges stay crisp.
        const QRectF display(Px(topLeft.x()), Px(topLeft.y()), Px(displayWidth), Px(displayHeight));
        DrawDisplay(display);
        const qreal led = Clamp(displayHeight * 0.17, 2.5, 6);
        const qreal x = display.right() + led * 1.3;
        const QColor colours[] = {QColor(0x3c, 0xd0, 0x5a), QColor(0xf0, 0xa8, 0x20),
                                  QColor(0x6a, 0x2a, 0x2a)};
        for (int i = 0; i < 3; ++i) {
            // The three LEDs sit at 1/4, 2/4 and 3/4 of the display height, 1.3 LED diameters
            // right of the display.
            DrawLed(QPointF(x, display.top() + displayHeight * (i + 1) / 4.0), led, colours[i]);
        }
        // The right edge is the LED column plus 0.8 diameter, which is 2.1 diameters past the
        // display. ControlsWidth relies on that.
        return QRectF(display.topLeft(), QPointF(x + led * 0.8, display.bottom()));
    }

    static qreal ControlsWidth(qreal displayWidth, qreal displayHeight) {
        // This must stay equal to the width DrawControls returns, 1.3+0.8 LED diameters past the
        // display, or the tower controls lose their centring. The two differ only by DrawControls'
        // rounding of the display width.
        return displayWidth + Clamp(displayHeight * 0.17, 2.5, 6) * 2.1;
    }

    void DrawButtonRow(const QPointF& centreTop, int count, qreal diameter) {
        const qreal pitch = diameter * 1.8;
        // The row is centred on centreTop.x with a pitch of 1.8 diameters. Example: 4 buttons of 6
        // px give pitch 10.8, with the first centre 16.2 left of centreTop. Only the first button
        // is brand blue.
        const qreal left = centreTop.x() - pitch * (count - 1) / 2;
        for (int i = 0; i < count; ++i) {
            const QPointF c(left + i * pitch, centreTop.y() + diameter / 2);
            p.setPen(QPen(QColor(0x0c, 0x0e, 0x10), 0.8));
            p.setBrush(i == 0 ? BrandBlue : QColor(0x5d, 0x65, 0x6d));
            p.drawEllipse(c, diameter / 2, diameter / 2);
        }
    }

    void DrawTowerFront() {
        const QRectF face = DrawCapAndPlinth();
        const qreal fw = body.width();
        const qreal fh = body.height();
        // Faces at least 200 px wide get two doors. They split at the rounded centre with a 2 px
        // gap, and each door gets its own padded area.
        const bool twoDoors = fw >= 200;
        const qreal doorInset = 3;
        const QRectF doors = face.adjusted(doorInset, doorInset, -doorInset, -doorInset);
        QRectF left = doors;
        QRectF right;
        if (twoDoors) {
            const qreal split = Px(doors.center().x());
            left.setRight(split - 1);
            right = QRectF(QPointF(split + 1, doors.top()), doors.bottomRight());
            DrawDoor(left);
            DrawDoor(right);
        } else {
            DrawDoor(doors);
        }

        const qreal pad = Px(Clamp(fw * 0.07, 5, 14));
        const QRectF areaA = left.adjusted(pad, pad, -pad, -pad);
        // With one door areaB stays a null QRectF, which the vent loop below skips.
        const QRectF areaB = twoDoors ? right.adjusted(pad, pad, -pad, -pad) : QRectF();

        // The display takes 60% of the left area's width, within 26 to 110 px, at a height of 0.45
        // of its width, and the controls are centred horizontally.
        const qreal displayWidth = Clamp(areaA.width() * 0.6, 26, 110);
        const qreal displayHeight = Px(displayWidth * 0.45);
        const qreal controlsLeft =
            areaA.left() + (areaA.width() - ControlsWidth(displayWidth, displayHeight)) / 2;
        const QRectF controls = DrawControls(QPointF(controlsLeft, areaA.top()), displayWidth, displayHeight);
        const qreal button = Px(Clamp(displayHeight * 0.22, 3, 9));
        DrawButtonRow(QPointF(controls.left() + displayWidth / 2, controls.bottom() + button * 0.8), 4,
                      button);
        // The button row starts 0.8 button below the controls and is one button tall, so it ends
        // 1.8 buttons down. The accent lines go 0.6 pad below that.
        const qreal zoneBottom = Px(controls.bottom() + button * 1.8 + pad * 0.6);
        const qreal accent = std::max<qreal>(2, Px(fh * 0.008));
        DrawAccentLine(left.left() + 2, left.right() - 2, zoneBottom, accent);
        if (twoDoors) {
            DrawAccentLine(right.left() + 2, right.right() - 2, zoneBottom, accent);
        }

        // With two doors the plate sits in the right door, vertically centred on the display row.
        // With one door it sits at the bottom of the left area instead.
        const qreal plateHeight = Px(Clamp(fw * 0.14, 12, 22));
        QRectF plate;
        if (twoDoors) {
            const qreal plateWidth = areaB.width() * 0.86;
            plate = QRectF(Px(areaB.left() + (areaB.width() - plateWidth) / 2),
                           Px(areaA.top() + (displayHeight - plateHeight) / 2), Px(plateWidth), plateHeight);
        } else {
            const qreal plateWidth = areaA.width() * 0.9;
            plate = QRectF(Px(areaA.left() + (areaA.width() - plateWidth) / 2),
                           Px(areaA.bottom() - plateHeight), Px(plateWidth), plateHeight);
        }
        DrawPlate(plate);

        const qreal slot = Px(Clamp(fh * 0.009, 2, 3));
        const qreal ventTop = zoneBottom + accent + pad;
        // The vents fill the space from below the accent to the area's bottom, or to above the
        // plate, but never more than 42% of the face height.
        const qreal ventBottom = twoDoors ? areaA.bottom() : plate.top() - pad;
        const qreal ventHeight = std::min(ventBottom - ventTop, fh * 0.42);
        // The grille sits low, where the fans are; the empty door above it keeps the face calm.
        const qreal blockTop =
            ventBottom - ventHeight - (twoDoors ? fh * 0.04 : (ventBottom - ventTop - ventHeight) / 2);
        for (const QRectF& area : {areaA, areaB}) {
            if (area.isNull()) {
                continue;
            }
            const qreal inset = area.width() * 0.06;
            DrawVents(QRectF(area.left() + inset, blockTop, area.width() - 2 * inset, ventHeight), slot);
        }

        const qreal handleLength = Clamp(fh * 0.12, 14, 48);
        const qreal handleThickness = Clamp(fw * 0.022, 2.5, 5);
        // The handles sit at 42% of the face height, beside the meeting edges of two doors, or at
        // the free edge of a single door.
        const qreal handleY = Px(face.top() + face.height() * 0.42);
        if (twoDoors) {
            DrawHandle(QPointF(left.right() - pad * 0.5, handleY), handleLength, handleThickness);
            DrawHandle(QPointF(right.left() + pad * 0.5, handleY), handleLength, handleThickness);
        } else {
            DrawHandle(QPointF(doors.right() - pad * 0.5, handleY), handleLength, handleThickness);
        }
    }

    void DrawModule(const QRectF& m) {
        FillRoundedVertical(p, m, 1.5, QColor(0x68, 0x70, 0x79), QColor(0x44, 0x4a, 0x51),
                            QColor(0x12, 0x15, 0x18));
        // The handles sit 1.4 handle widths in from each end. The green LED and a short brand-blue
        // bar come just past the left handle, and the slits cover 42% of the width starting at
        // 30%.
        const qreal handleWidth = Clamp(m.height() * 0.14, 2.5, 5);
        const qreal handleLength = m.height() * 0.62;
        const qreal inset = handleWidth * 1.4;
        DrawHandle(QPointF(m.left() + inset, m.center().y()), handleLength, handleWidth);
        DrawHandle(QPointF(m.right() - inset, m.center().y()), handleLength, handleWidth);
        const qreal led = Clamp(m.height() * 0.16, 2, 4.5);
        DrawLed(QPointF(m.left() + inset * 2 + led, m.top() + m.height() * 0.3), led,
                QColor(0x3c, 0xd0, 0x5a));
        p.fillRect(QRectF(m.left() + inset * 2 + led * 0.2, m.top() + m.height() * 0.58, led * 1.6,
                          std::max<qreal>(1.5, m.height() * 0.08)),
                   BrandBlueLight);
        const QRectF slits(m.left() + m.width() * 0.3, m.top() + m.height() * 0.25, m.width() * 0.42,
                           m.height() * 0.5);
        DrawSlits(slits, QColor(0x1a, 0x1d, 0x21));
    }

    void DrawBlankSlot(const QRectF& m) {
        FillRoundedVertical(p, m, 1.5, QColor(0x3f, 0x45, 0x4b), QColor(0x33, 0x38, 0x3e),
                            QColor(0x12, 0x15, 0x18));
        // The two screws sit 2.5 screw radii in from each end, on the slot's centre line.
        const qreal screw = Clamp(m.height() * 0.14, 1.5, 3);
        for (const qreal x : {m.left() + screw * 2.5, m.right() - screw * 2.5}) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x8a, 0x92, 0x9a));
            p.drawEllipse(QPointF(x, m.center().y()), screw, screw);
        }
    }

    // The controls sit at the inner top left, with the plate filling the rest of that row. Then
    // comes a full-width accent, and a stack of module slots fills the space below it.
    void DrawModularTowerFront() {
        const QRectF face = DrawCapAndPlinth();
        const qreal fw = body.width();
        const qreal pad = Px(Clamp(fw * 0.06, 4, 12));
        const QRectF inner = face.adjusted(pad, pad, -pad, -pad);

        const qreal displayWidth = Clamp(inner.width() * 0.36, 26, 100);
        const qreal displayHeight = Px(displayWidth * 0.45);
        const QRectF controls = DrawControls(inner.topLeft(), displayWidth, displayHeight);
        const qreal plateLeft = controls.right() + pad;
        const qreal plateHeight = Px(Clamp(displayHeight * 0.6, 12, 24));
        DrawPlate(QRectF(Px(plateLeft), Px(controls.center().y() - plateHeight / 2),
                         Px(inner.right() - plateLeft), plateHeight));
        const qreal accent = std::max<qreal>(2, Px(body.height() * 0.008));
        const qreal accentY = Px(controls.bottom() + pad * 0.8);
        DrawAccentLine(face.left() + 3, face.right() - 3, accentY, accent);

        const QRectF slotArea(inner.left(), accentY + accent + pad * 0.8, inner.width(),
                              inner.bottom() - (accentY + accent + pad * 0.8));
        const qreal wanted = Clamp(inner.width() * 0.15, 14, 34);
        const qreal gap = Px(Clamp(wanted * 0.15, 2, 5));
        // n slots and n-1 gaps fit when n*wanted+(n-1)*gap is at most the height, so n is at most
        // (height+gap)/(wanted+gap), clamped to 1..12. Example: height 300, wanted 20, gap 3 gives
        // int(303/23)=13, clamped to 12 slots.
        const int count = std::clamp(static_cast<int>((slotArea.height() + gap) / (wanted + gap)), 1, 12);
        // The slots are then stretched so that they and their gaps fill the area exactly. In the
        // example above that is (300-33)/12=22.25 px each.
        const qreal height = (slotArea.height() - gap * (count - 1)) / count;
        // A frame shown with free slotArea says "room to grow", which is the point of a modular UPS.
        const int blanks = count >= 6 ? 2 : (count >= 4 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const QRectF slot(slotArea.left(), Px(slotArea.top() + i * (height + gap)), slotArea.width(),
                              Px(height));
            if (i < count - blanks) {
                DrawModule(slot);
            } else {
                DrawBlankSlot(slot);
            }
        }
    }

    void DrawBatteryDrawer(const QRectF& d) {
        FillRoundedVertical(p, d, 1.5, QColor(0xf3, 0xf5, 0xf7), QColor(0xd2, 0xd7, 0xdc), pal.seam);
        // The handles sit at 36% of the drawer's height. Drawers wider than 180 px get two short
        // ones at 28% and 72% of the width, narrower drawers one centred handle.
        const qreal thickness = Clamp(d.height() * 0.13, 3, 6);
        const qreal y = d.top() + d.height() * 0.36;
        if (d.width() > 180) {
            DrawHorizontalHandle(QPointF(d.left() + d.width() * 0.28, y), d.width() * 0.22, thickness);
            DrawHorizontalHandle(QPointF(d.left() + d.width() * 0.72, y), d.width() * 0.22, thickness);
        } else {
            DrawHorizontalHandle(QPointF(d.center().x(), y), d.width() * 0.42, thickness);
        }
        const QRectF slits(d.left() + d.width() * 0.2, d.top() + d.height() * 0.6, d.width() * 0.6,
                           Clamp(d.height() * 0.2, 3, 9));
        DrawSlits(slits, QColor(0x9a, 0xa2, 0xaa));
    }

    // The battery symbol is centred at the top at a 2:1 aspect, then an accent line, then the
    // plate at the bottom. Drawers fill the space between them with the same fit-and-stretch count
    // as the module slots, limited to 1..8.
    void DrawBatteryTowerFront() {
        const QRectF face = DrawCapAndPlinth();
        const qreal fw = body.width();
        const qreal pad = Px(Clamp(fw * 0.07, 5, 14));
        const QRectF inner = face.adjusted(pad, pad, -pad, -pad);

        const qreal symbolWidth = Clamp(inner.width() * 0.34, 18, 64);
        const QRectF symbol(Px(inner.center().x() - symbolWidth / 2), inner.top(), Px(symbolWidth),
                            Px(symbolWidth * 0.5));
        DrawBatterySymbol(symbol);
        const qreal accent = std::max<qreal>(2, Px(body.height() * 0.008));
        const qreal accentY = Px(symbol.bottom() + pad * 0.9);
        DrawAccentLine(face.left() + 3, face.right() - 3, accentY, accent);

        const qreal plateHeight = Px(Clamp(fw * 0.14, 12, 22));
        const qreal plateWidth = inner.width() * 0.9;
        const QRectF plate(Px(inner.left() + (inner.width() - plateWidth) / 2),
                           Px(inner.bottom() - plateHeight), Px(plateWidth), plateHeight);
        DrawPlate(plate);

        const QRectF drawers(inner.left(), accentY + accent + pad, inner.width(),
                             plate.top() - pad - (accentY + accent + pad));
        const qreal wanted = Clamp(inner.width() * 0.3, 22, 56);
        const qreal gap = Px(Clamp(wanted * 0.1, 2, 5));
        const int count = std::clamp(static_cast<int>((drawers.height() + gap) / (wanted + gap)), 1, 8);
        const qreal height = (drawers.height() - gap * (count - 1)) / count;
        for (int i = 0; i < count; ++i) {
            DrawBatteryDrawer(
                QRectF(drawers.left(), Px(drawers.top() + i * (height + gap)), drawers.width(), Px(height)));
        }
    }

    void DrawRackEars() {
        const bool battery = look.family == CabinetFamily::Battery;
        // One ear is placed at each end of the front plane, each ear wide and as tall as the
        // front.
        for (const qreal x : {front.left(), front.right() - ear}) {
            const QRectF r(x, front.top(), ear, front.height());
            FillRoundedVertical(p, r, 1.5, pal.capTop, pal.capBottom, pal.edge);
            // Tall ears get a third hole, unless the carrying handle takes the middle.
            const int holes = front.height() > 110 && !battery ? 3 : 2;
            const qreal holeWidth = ear * 0.46;
            const qreal holeHeight = Clamp(ear * 0.28, 3, 6);
            for (int i = 0; i < holes; ++i) {
                const qreal y = front.top() + front.height() * (0.16 + 0.68 * i / (holes - 1));
                // The hole rim is brighter on battery ears so it shows against the light palette.
                p.setPen(QPen(QColor(255, 255, 255, battery ? 160 : 40), 1));
                p.setBrush(QColor(0x0d, 0x0f, 0x11));
                p.drawRoundedRect(
                    QRectF(r.center().x() - holeWidth / 2, y - holeHeight / 2, holeWidth, holeHeight),
                    holeHeight / 2, holeHeight / 2);
            }
            if (battery) {
                // Battery packs are heavy; their ears carry carrying handles.
                const qreal thickness = Clamp(ear * 0.2, 2, 4);
                const QRectF handle(r.center().x() - ear * 0.2, front.top() + front.height() * 0.3, ear * 0.4,
                                    front.height() * 0.4);
                p.setPen(
                    QPen(QColor(0x3d, 0x44, 0x4b), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(handle, thickness, thickness);
            }
        }
    }

    // The accent runs along the body's bottom and inner excludes it. Example: a 100 px inverter
    // body gives pad 12, accent 4 and an inner height of 72, so it is tall, with rowHeight 32.4, a
    // plate 18 high and a display 20x46.
    void DrawRackFront() {
        const bool battery = look.family == CabinetFamily::Battery;
        const qreal pad = Px(Clamp(body.height() * 0.14, 4, 12));
        const qreal accent = std::max<qreal>(2, Px(body.height() * 0.035));
        DrawAccentLine(body.left() + 1, body.right() - 1, body.bottom() - accent - 1, accent);
        const QRectF inner = body.adjusted(pad, pad, -pad, -pad - accent);
        // Left: the display (inverters) or the battery symbol; right: the label plate. Tall inverters
        // keep both in a top row above a full-width grille; battery packs keep them beside their
        // drawers, which then stack.
        const bool tall = !battery && inner.height() > 70;
        const qreal rowHeight = tall ? Clamp(inner.height() * 0.45, 24, 46) : inner.height();
        const qreal plateWidth = Clamp(body.width() * 0.2, 60, 100);
        const qreal plateHeight = Px(Clamp(rowHeight * 0.55, 11, 22));
        const QRectF plate(Px(inner.right() - plateWidth), Px(inner.top() + (rowHeight - plateHeight) / 2),
                           Px(plateWidth), plateHeight);
        DrawPlate(plate);

        QRectF lead;
        if (battery) {
            const qreal symbolHeight = Px(Clamp(rowHeight * 0.5, 9, 26));
            lead = QRectF(inner.left(), Px(inner.top() + (rowHeight - symbolHeight) / 2),
                          Px(symbolHeight * 2), symbolHeight);
            DrawBatterySymbol(lead);
        } else {
            const qreal displayHeight = Px(Clamp(rowHeight * 0.62, 10, 30));
            const QRectF controls =
                DrawControls(QPointF(inner.left(), inner.top() + (rowHeight - displayHeight) / 2),
                             displayHeight * 2.3, displayHeight);
            // The power button is 0.7 of the display height and sits 0.6 pad right of the LEDs.
            // lead is widened to include it, so the space beside it starts after the button.
            const qreal button = Px(displayHeight * 0.7);
            DrawPowerButton(QPointF(controls.right() + pad * 0.6 + button / 2, controls.center().y()),
                            button);
            lead = controls.adjusted(0, 0, pad * 0.6 + button, 0);
        }

        const qreal gap = pad * 1.5;
        QRectF rest;
        if (tall) {
            rest = QRectF(inner.left(), inner.top() + rowHeight + pad, inner.width(),
                          inner.height() - rowHeight - pad);
        } else {
            // On short racks the remaining space is the strip between the lead item and the plate,
            // with a gap of 1.5 pads on each side.
            rest =
                QRectF(QPointF(lead.right() + gap, inner.top()), QPointF(plate.left() - gap, inner.bottom()));
        }
        if (!battery) {
            // Inverters get a grille there. Blocks narrower than 8 px are skipped inside
            // DrawVents.
            DrawVents(rest, Px(Clamp(body.height() * 0.03, 2, 3)));
            return;
        }
        // Battery packs stack two drawer rows when the space is at least 70 px tall, otherwise
        // one, with 3 px between rows.
        const int rows = rest.height() >= 70 ? 2 : 1;
        const qreal drawerGap = 3;
        const qreal height = (rest.height() - drawerGap * (rows - 1)) / rows;
        for (int i = 0; i < rows; ++i) {
            DrawBatteryDrawer(
                QRectF(rest.left(), Px(rest.top() + i * (height + drawerGap)), rest.width(), Px(height)));
        }
    }

    QPainter& p;
    const CabinetLook look;
    const QString label;
    // Refers to one of the two namespace-level palettes, which exist for the whole program.
    const Palette& pal;
    QRectF front; // the front plane, rack ears included
    QRectF body;  // the cabinet's own front face
    // Left at zero in the front view, which makes DrawDepthFaces return early and removes the
    // depth room in Layout.
    qreal depthX = 0, depthY = 0;
    // Zero for towers, so body equals front for them.
    qreal ear = 0;
    qreal shadowHeight = 0;
    // Overwritten by Layout; the default only matters if Layout is skipped.
    qreal radius = 2;
};

} // namespace

QImage DrawCabinet(const CabinetLook& look, const QSize& size, const QString& label) {
    // An opaque white RGB32 image, unlike the transparent branding images.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CabinetPainter(painter, look, size, label).Draw();
    // Ending the painter finishes all painting before the image is returned.
    painter.end();
    return image;
}

} // namespace kvxdraw
