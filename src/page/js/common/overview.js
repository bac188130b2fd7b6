// The overview control: a small map in the lower right corner that shows the page's base layer
// a few zoom levels out, with the part in view outlined. It starts closed; its button opens and
// closes it, and the user's own moves of the small map (a drag and its glide, a zoom) move the
// large one.
const L = window.L;

export class Overview {
  // makeLayer() gives a fresh tile layer of the current base layer (a layer lives on one map).
  constructor(map, makeLayer) {
    this.makeLayer = makeLayer;
    this.layer = makeLayer();
    this.control = L.control.minimap(this.layer, {
      position: 'bottomright',
      toggleDisplay: true,
      minimized: true,
      zoomLevelOffset: -4,
      width: 150,
      height: 150,
      aimingRectOptions: { color: '#3a5fcd', weight: 1, fillOpacity: 0.15, interactive: false },
      shadowRectOptions: { color: '#000000', weight: 1, opacity: 0, fillOpacity: 0, interactive: false },
      strings: { hideText: '关闭鹰眼图', showText: '打开鹰眼图' },
      // The small map keeps its fixed size; it is measured again only when it opens. (A
      // resize of the window would otherwise shift it by a rounded half pixel, later.)
      mapOptions: { trackResize: false },
    });
    // One map following the other is never passed back. The plugin's own pairing takes every
    // move of the small map that ends outside such a step for the user's, and so also a late
    // end of its own pan or the rounding shift of its resize: the large map then moved by some
    // pixels at every start, and the page stored that as the user's centre. Every move made
    // here is therefore made at once (no animation), inside `follow`, and every move of the
    // small map that ends outside one is the user's.
    let following = 0;
    const follow = (move) => {
      following += 1;
      try {
        move();
      } finally {
        following -= 1;
      }
    };
    this.followStep = follow;
    const control = this.control;
    control._onMainMapMoved = function mainMapMoved() {
      if (following === 0) {
        follow(() => this._miniMap.setView(this._mainMap.getCenter(), this._decideZoom(true),
          { animate: false }));
      }
      this._aimingRect.setBounds(this._mainMap.getBounds());
    };
    control._onMiniMapMoving = function miniMapMoving() {
      // While the user drags the small map, the view's old outline stays as a shadow.
      if (following === 0 && this._lastAimingRectPosition) {
        this._shadowRect.setBounds(new L.LatLngBounds(
          this._miniMap.containerPointToLatLng(this._lastAimingRectPosition.sw),
          this._miniMap.containerPointToLatLng(this._lastAimingRectPosition.ne)));
        this._shadowRect.setStyle({ opacity: 1, fillOpacity: 0.3 });
      }
    };
    control._onMiniMapMoved = function miniMapMoved() {
      if (following > 0) return;
      follow(() => this._mainMap.setView(this._miniMap.getCenter(), this._decideZoom(false),
        { animate: false }));
      this._shadowRect.setStyle({ opacity: 0, fillOpacity: 0 });
    };
    // Opened, the small map measures itself anew and centres on the view: it may have taken its
    // size while closed. (Opening and closing are not animated, so the size is final at once.)
    const restore = control._restore;
    control._restore = function restoreCentred() {
      restore.call(this);
      follow(() => {
        this._miniMap.invalidateSize({ pan: false });
        this._miniMap.setView(this._mainMap.getCenter(), this._decideZoom(true), { animate: false });
      });
    };
    control.addTo(map);
  }

  // After the base layer changed. (The new layer's zoom limits may move the small map.)
  follow() {
    this.layer = this.makeLayer();
    this.followStep(() => this.control.changeLayer(this.layer));
  }

  // After the tile addresses changed (offline mode, style parameters).
  redraw() {
    this.layer.redraw();
  }
}
