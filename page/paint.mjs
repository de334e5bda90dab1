// The theme's colours as the canvas paints them: the bars' gradient, made again only when the
// colours or the canvas's height change.

export const barPaint = { colours: '', height: 0, gradient: null };

export function themeColour(style, name) {
  return style.getPropertyValue(name).trim() || '#808080';
}

// The bars' gradient in the theme's colours, read every frame (so a theme change shows on the next
// one) and made again only when they or the canvas's height change.
export function barGradient(g, H) {
  const style = getComputedStyle(document.body);
  const a = themeColour(style, '--a'), b = themeColour(style, '--b');
  if (a + b !== barPaint.colours || H !== barPaint.height) {
    barPaint.gradient = g.createLinearGradient(0, H, 0, 0);
    barPaint.gradient.addColorStop(0, a);
    barPaint.gradient.addColorStop(1, b);
    barPaint.colours = a + b;
    barPaint.height = H;
  }
  return barPaint.gradient;
}
