// The theme's colours as the canvases paint them: read from the computed style once per theme (a
// style read each frame makes the browser bring its styles up to date each frame), and the bars'
// gradient, made again only when the colours or the canvas's height change.

export const barPaint = { colours: '', height: 0, gradient: null };
const theme = { name: undefined, colours: null };

function themeColour(style, name) {
  return style.getPropertyValue(name).trim() || '#808080';
}

// {a, b, acc, mut}: the theme's accents and muted text, read again only when the body's theme
// (its data-theme, which every theme change sets) is another than the one they were read for.
export function themeColours() {
  const name = document.body.dataset.theme;
  if (name !== theme.name || !theme.colours) {
    const style = getComputedStyle(document.body);
    theme.colours = Object.fromEntries(['a', 'b', 'acc', 'mut'].map(key => [key, themeColour(style, '--' + key)]));
    theme.name = name;
  }
  return theme.colours;
}

// The bars' gradient in the theme's colours, asked for every frame (so a theme change shows on the
// next one) and made again only when they or the canvas's height change.
export function barGradient(g, H) {
  const { a, b } = themeColours();
  if (a + b !== barPaint.colours || H !== barPaint.height) {
    barPaint.gradient = g.createLinearGradient(0, H, 0, 0);
    barPaint.gradient.addColorStop(0, a);
    barPaint.gradient.addColorStop(1, b);
    barPaint.colours = a + b;
    barPaint.height = H;
  }
  return barPaint.gradient;
}
