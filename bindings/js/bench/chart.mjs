// The benchmark's chart as SVG (no dependencies): MB/s per script, one bar per tool, on a
// logarithmic scale, since the tools differ by more than a factor of ten; a tool whose
// statement count is not the corpus's says so beside its bar.

const colours = { quillscan: '#2563eb', 'dbgate-query-splitter': '#f59e0b', '@databases/split-sql-query': '#10b981', native: '#94a3b8' };

export function chart(rows) {
  const series = [...rows[0].results.map((r) => r.tool), 'native'];
  const label = { native: 'native export layer (C++)' };
  const barHeight = 11;
  const groupHeight = series.length * barHeight + 14;
  const left = 170;
  const width = 760;
  const plot = width - left - 70;
  const top = 36;
  const plotBottom = top + rows.length * groupHeight;
  const height = plotBottom + 44;
  const max = Math.max(...rows.flatMap((row) => [...row.results.map((r) => r.mbps), row.native]));
  const decades = Math.ceil(Math.log10(max));
  const x = (mbps) => (Math.log10(Math.max(mbps, 1)) / decades) * plot;
  const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" font-family="sans-serif" font-size="11">`,
    `<rect width="100%" height="100%" fill="#fff"/>`,
    `<text x="${left}" y="16" font-size="13" font-weight="bold">split() throughput, MB/s (log scale)</text>`];
  for (let d = 0; d <= decades; ++d) {
    const gx = left + (d / decades) * plot;
    parts.push(`<line x1="${gx}" y1="${top - 6}" x2="${gx}" y2="${plotBottom}" stroke="#e5e7eb"/>`,
      `<text x="${gx}" y="${plotBottom + 13}" text-anchor="middle" fill="#6b7280">${10 ** d}</text>`);
  }
  rows.forEach((row, g) => {
    const y0 = top + g * groupHeight;
    parts.push(`<text x="${left - 8}" y="${y0 + groupHeight / 2}" text-anchor="end" dominant-baseline="middle">${row.name}</text>`);
    series.forEach((name, s) => {
      const result = row.results.find((r) => r.tool === name);
      const mbps = name === 'native' ? row.native : result.mbps;
      const wrong = result && result.count !== row.count ? ' (count wrong)' : '';
      const y = y0 + s * barHeight;
      parts.push(`<rect x="${left}" y="${y}" width="${x(mbps).toFixed(1)}" height="${barHeight - 2}" fill="${colours[name]}"/>`,
        `<text x="${left + x(mbps) + 4}" y="${y + barHeight / 2}" dominant-baseline="middle" fill="#374151" font-size="9">${mbps >= 100 ? mbps.toFixed(0) : mbps.toFixed(1)}${wrong}</text>`);
    });
  });
  let lx = left;
  series.forEach((name) => {
    parts.push(`<rect x="${lx}" y="${height - 10}" width="9" height="9" fill="${colours[name]}"/>`,
      `<text x="${lx + 13}" y="${height - 2}" fill="#374151">${label[name] ?? name}</text>`);
    lx += 24 + (label[name] ?? name).length * 6;
  });
  parts.push('</svg>');
  return `${parts.join('\n')}\n`;
}
