// Leaflet pans the map to show a marker whenever the marker's icon takes the focus, for users
// who walk the page with Tab; that walk keeps its pan. Two other focuses reach a marker without
// the user asking to see it, and move nothing:
// - the focus the browser gives back to the page's last focused element when the view gets
//   the focus again (a click on the map, a return from another window): the map stays where
//   the user left it, and the click acts where it lands;
// - the focus a mouse press gives to what it presses: the user sees it already, and a pan
//   under the pressed button would pull the marker away from the pointer.
// One rule for every marker of both pages: the user's, the places', the search and GPS
// markers, the area's vertex and middle handles (the drawing tools' own markers) and its clear
// button (which takes no focus today).
const L = window.L;

// Focus events that only give the page back the focus it had.
const givenBack = new WeakSet();

export function panOnlyForKeyboardFocus() {
  let returning = null;
  // The window's own focus event comes first; the element that held the focus when the page
  // lost it gets its focus event right after it.
  window.addEventListener('focus', (e) => {
    if (e.target === window) {
      returning = document.activeElement;
      return;
    }
    if (e.target === returning) givenBack.add(e);
    returning = null;
  }, true);

  const panOnFocus = L.Marker.prototype._panOnFocus;
  if (typeof panOnFocus !== 'function') return; // a Leaflet without the focus pan
  L.Marker.include({
    _panOnFocus(e) {
      if (e && givenBack.has(e)) return;
      if (this._icon && !focusFromKeyboard(this._icon)) return;
      panOnFocus.call(this, e);
    },
  });
}

function focusFromKeyboard(element) {
  try {
    return element.matches(':focus-visible');
  } catch (e) {
    return true; // an engine without the selector: keep the pan of a Tab walk
  }
}
