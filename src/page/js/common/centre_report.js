// The map's centre for the program, which stores it as the place where the user left the map.
// It is reported once a move has ended (a drag with its glide, a zoom), not on every frame of
// it, so that a move writes the settings file once. A change of the map's size is no move: the
// map keeps its corner to the pixel and its centre shifts by a rounded half pixel, which,
// stored at every start whose window is fitted to the screen, would walk the map away.
export function reportCentreAfterMoves(map, report) {
  let resized = false; // the map's size changed since the last move began
  map.on('resize', () => { resized = true; });
  map.on('movestart', () => { resized = false; });
  map.on('moveend', () => {
    if (resized) {
      resized = false;
      return;
    }
    const c = map.getCenter();
    report(c.lat, c.lng);
  });
}
