import { test } from 'node:test';
import assert from 'node:assert/strict';
import { polygonText, rectangleText, circleText, cornersText, plainText } from '../../src/page/js/core/area_text.js';
import { decodePolyline, encodePolyline } from '../../src/page/js/core/polyline.js';
import { areaLabel, lengthLabel, mileageText } from '../../src/page/js/core/labels.js';
import { circlePoints, distance, polygonArea, pathLength, CIRCLE_OUTLINE_RADIUS } from '../../src/page/js/core/geometry.js';

test('a triangle reports its vertices last first, longitude first', () => {
  const triangle = [{ lat: 30, lng: 110 }, { lat: 31.123456, lng: 111 }, { lat: 30.5, lng: 112.000004 }];
  assert.equal(polygonText(triangle), '112.00000,30.50000,111.00000,31.12346,110.00000,30.00000');
});

test('plain texts keep the order and write each number as the script does', () => {
  // Decoded from the encoded line the host sends: no binary noise, no fixed decimals.
  const decoded = decodePolyline(encodePolyline([{ lat: 39.9, lng: 116.4 }, { lat: 39.95, lng: 116.45 }]));
  assert.equal(plainText(decoded), '116.4,39.9,116.45,39.95');
  assert.equal(plainText([{ lat: -25.5, lng: -180 }, { lat: 0.00001, lng: 100 }]), '-180,-25.5,100,0.00001');
});

test('a rectangle reports its north-east corner, then its south-west corner', () => {
  assert.equal(rectangleText({ south: 30, west: 110, north: 31, east: 111 }), '111.00000,31.00000,110.00000,30.00000');
  assert.equal(cornersText({ lat: 30, lng: 110 }, { lat: 31, lng: 111 }), '110.00000,30.00000,111.00000,31.00000');
});

test('a circle reports 60 points clockwise from due north', () => {
  const center = { lat: 39.9, lng: 116.4 };
  const points = circlePoints(center, 1000);
  assert.equal(points.length, 60);
  for (const p of points) assert.ok(Math.abs(distance(center, p, CIRCLE_OUTLINE_RADIUS) - 1000) < 1e-6);
  assert.ok(Math.abs(points[0].lng - center.lng) < 1e-12 && points[0].lat > center.lat, 'first due north');
  assert.ok(points[15].lng > center.lng && Math.abs(points[15].lat - center.lat) < 1e-3, '16th due east');
  assert.ok(Math.abs(points[30].lng - center.lng) < 1e-9 && points[30].lat < center.lat, '31st due south');
  const text = circleText(center, 1000).split(',');
  assert.equal(text.length, 120);
  assert.deepEqual(text.slice(0, 2), ['116.40000', (39.9 + 1000 / CIRCLE_OUTLINE_RADIUS * 180 / Math.PI).toFixed(5)]);
});

test('area labels switch to square kilometres and drop decimals above 1000', () => {
  const cases = [
    [0, '面积:0.000平方米'],
    [-5, '面积:0.000平方米'],
    [NaN, '面积:0.000平方米'],
    [999.5, '面积:999.500平方米'],
    [1000, '面积:1000.000平方米'],
    [1000.7, '面积:1000平方米'],
    [1000000, '面积:1000000平方米'],
    [1234567, '面积:1.235平方公里'],
    [2500000000.9, '面积:2500平方公里'],
  ];
  for (const [area, expected] of cases) assert.equal(areaLabel(area), expected, String(area));
  assert.equal(areaLabel(1234567, false), '');
});

test('length labels round to metres and switch to kilometres above 1000 m', () => {
  const cases = [
    [0, '总长度:0米'],
    [12.4, '总长度:12米'],
    [1000.4, '总长度:1000米'],
    [1000.6, '总长度:1.001公里'],
    [123456.7, '总长度:123.457公里'],
    [1234567.8, '总长度:1234公里'],
  ];
  for (const [length, expected] of cases) assert.equal(lengthLabel(length), expected, String(length));
});

test('GPS mileage texts', () => {
  const cases = [[0, '0.000 m'], [999.9994, '999.999 m'], [1234.5678, '1.235 km'], [2000000.5, '2000 km']];
  for (const [metres, expected] of cases) assert.equal(mileageText(metres), expected);
});

test('areas and lengths of shapes on the sphere', () => {
  // A square degree at the equator: R² · Δλ · sin(1°), a little more along great circles.
  const square = [{ lat: 0, lng: 0 }, { lat: 0, lng: 1 }, { lat: 1, lng: 1 }, { lat: 1, lng: 0 }];
  const expected = 6378137 ** 2 * (Math.PI / 180) * Math.sin(Math.PI / 180);
  assert.ok(Math.abs(polygonArea(square) / expected - 1) < 1e-4);
  assert.equal(polygonArea(square.slice().reverse()), polygonArea(square));
  assert.equal(polygonArea(square.slice(0, 2)), 0);
  assert.ok(Math.abs(pathLength([{ lat: 0, lng: 0 }, { lat: 0, lng: 1 }, { lat: 0, lng: 2 }]) - 2 * 111319.49) < 0.1);
  assert.equal(areaLabel(polygonArea(square)), '面积:12391平方公里');
});
